// The errors raised by the core: each carries the message text that the caller shows.
#pragma once

#include <stdexcept>
#include <string>

namespace kavro {

/// Base of every error the core raises; what() is the message shown to the user.
class KavroError : public std::runtime_error {
public:
    explicit KavroError(const std::string& message) : std::runtime_error(message) {}
};

/// A number that does not convert: "'%s' is not a valid integer value".
class EConvertError : public KavroError {
public:
    using KavroError::KavroError;
};

/// A file that cannot be opened, read, written, renamed or deleted.
class EInOutError : public KavroError {
public:
    using KavroError::KavroError;
};

} // namespace kavro
