// What a system call of the platform or the host gives back: the value, or
// the one-line message that says why there is none. Where a caller branches
// on why, the failure is a CausedFailure: the cause beside the message.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Failure {
    std::string message;
};

// A failure whose caller tells causes apart by the enum, never by the text.
template <typename Cause>
struct CausedFailure {
    Cause cause;
    std::string message;
};

template <typename T, typename E = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The message of a failure; empty for a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).message;
    }
    // The failure itself (its cause, for a CausedFailure); only when !ok().
    const E& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// A call that gives back nothing but success.
struct Done {};
using Status = Result<Done>;
