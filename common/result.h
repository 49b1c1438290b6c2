#pragma once
// Errors are values: an operation that can fail returns an Error or a Result<T>.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace common {

struct Error {
    std::string text;
};

// Wraps a cause with a context text: "context: cause".
inline Error wrap(std::string_view context, const Error& cause) {
    std::string text(context);
    text += ": ";
    text += cause.text;
    return Error{std::move(text)};
}

// No error, or one.
using Status = std::optional<Error>;

template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
    Result(Error error) : state_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

}  // namespace common
