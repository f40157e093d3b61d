#pragma once
// The outcome of a call that can fail with a reason: its value, or why not. Shaped as C++23's
// std::expected, which our toolchains lack: the value converts on its own, a failure is spelt out
// as `Failure{why}`, so that neither can pass for the other. Result<void, E> has no value.
#include <optional>
#include <utility>
#include <variant>

namespace vx {

template <class E>
struct Failure {
    E error;
};
template <class E>
Failure(E) -> Failure<E>;

template <class T, class E>
class [[nodiscard]] Result;

// Results and failures compare as such, never as a result's value.
template <class U>
inline constexpr bool is_outcome = false;
template <class E>
inline constexpr bool is_outcome<Failure<E>> = true;
template <class T, class E>
inline constexpr bool is_outcome<Result<T, E>> = true;

template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class G>
    Result(Failure<G> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only on success; on a failure they throw std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only on a failure.
    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

    friend bool operator==(const Result& a, const Result& b) { return a.state_ == b.state_; }
    template <class G>
    friend bool operator==(const Result& a, const Failure<G>& b) {
        return !a.has_value() && a.error() == b.error;
    }
    template <class U>
        requires(!is_outcome<U>)
    friend bool operator==(const Result& a, const U& b) {
        return a.has_value() && a.value() == b;
    }

private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <class G>
    Result(Failure<G> failure) : error_(std::move(failure.error)) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }

    // Only on a failure; on success they throw std::bad_optional_access.
    E& error() & { return error_.value(); }
    const E& error() const& { return error_.value(); }
    E&& error() && { return std::move(error_).value(); }

    friend bool operator==(const Result& a, const Result& b) { return a.error_ == b.error_; }
    template <class G>
    friend bool operator==(const Result& a, const Failure<G>& b) {
        return !a.has_value() && a.error() == b.error;
    }

private:
    std::optional<E> error_;
};

}  // namespace vx
