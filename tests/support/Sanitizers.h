// Whether the tests, and the programs they run (built alike), carry AddressSanitizer, whose shadow
// memory needs far more address space than a test's limit on it allows.
#pragma once

namespace kavro::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool BuiltWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool BuiltWithAddressSanitizer = true;
#else
inline constexpr bool BuiltWithAddressSanitizer = false;
#endif
#else
inline constexpr bool BuiltWithAddressSanitizer = false;
#endif

} // namespace kavro::testing
