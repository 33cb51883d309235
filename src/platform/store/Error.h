#pragma once

#include <optional>
#include <string>
#include <utility>

namespace store {

// What went wrong in the store layer. Failures travel as values of this type.
struct Error {
    enum class Kind {
        Sqlite,     // SQLite refused; `sqliteCode` holds its result code
        Model,      // the model or a key path does not fit the store
        Predicate,  // a predicate could not be parsed or compiled
        File,       // a file could not be read, copied or replaced
        Invalid,    // a call that cannot be honoured (no store, detached object...)
    };
    Kind kind = Kind::Invalid;
    int sqliteCode = 0;
    std::string message;

    static Error sqlite(int code, std::string message) {
        return {Kind::Sqlite, code, std::move(message)};
    }
    static Error make(Kind kind, std::string message) { return {kind, 0, std::move(message)}; }
};

namespace detail {
// Reading the value of a failed result is a programming error: it is logged
// with the error and ends the program rather than reading nothing.
[[noreturn]] void valueOfFailedResult(const Error& error);
}  // namespace detail

// A value or the error that prevented it. Callers must look at it: an
// ignored result does not compile quietly.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The value; on a failed result a checked failure (see above).
    T& value() & { return checked(); }
    const T& value() const& { return checked(); }
    T&& value() && { return std::move(checked()); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &checked(); }
    T& operator*() { return checked(); }
    const T& operator*() const { return checked(); }
    // The value, or `fallback` when there is none.
    T valueOr(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
    // Meaningful only when !ok().
    const Error& error() const { return error_; }

  private:
    T& checked() {
        if (!value_) detail::valueOfFailedResult(error_);
        return *value_;
    }
    const T& checked() const {
        if (!value_) detail::valueOfFailedResult(error_);
        return *value_;
    }

    std::optional<T> value_;
    Error error_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

  private:
    bool failed_ = false;
    Error error_;
};

}  // namespace store
