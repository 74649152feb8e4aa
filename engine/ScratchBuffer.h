// The conversion's large buffers: memory that is not cleared when it is allocated or grown. A
// fresh 256 KiB buffer then costs only the pages a conversion really touches, so converting a
// small file does not clear (and fault in) half a megabyte it never uses.
#pragma once

#include <memory>
#include <vector>

namespace kavro {

/// An allocator whose value-less construction leaves a char as it is (default-initialised).
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

/// A byte buffer whose resize() leaves the new bytes unset.
using ScratchBuffer = std::vector<char, UninitializedAllocator<char>>;

} // namespace kavro
