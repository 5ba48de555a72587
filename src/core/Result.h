#pragma once
// The one error type of Torvel: an operation that can fail returns a
// Result<T>, either its value or an Error that says why in words fit for the
// debug log. Result<void> carries only the success or the Error. Cheap to
// move; no exceptions. Callers must look at it ([[nodiscard]]).
#include <QString>
#include <utility>
#include <variant>

struct Error {
    QString message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    static Result failure(QString message) { return Error{std::move(message)}; }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }

    // The reason of a failure; empty for a success.
    QString error() const { return ok() ? QString() : std::get<1>(state_).message; }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), failed_(true) {}  // NOLINT

    static Result failure(QString message) { return Error{std::move(message)}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    QString error() const { return error_; }

private:
    QString error_;
    bool failed_ = false;
};
