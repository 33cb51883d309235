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

// A value or the error that prevented it.
template <typename T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    // The value, or `fallback` when there is none.
    T valueOr(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
    // Meaningful only when !ok().
    const Error& error() const { return error_; }

  private:
    std::optional<T> value_;
    Error error_;
};

template <>
class Result<void> {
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
