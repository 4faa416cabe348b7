#pragma once
// A value, or the failure that kept it from being made: what a function
// returns instead of a Status and an out-parameter.
#include <optional>
#include <utility>

#include "platform/Status.h"

namespace platform {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts, as a return statement wants
    Result(Status failure) : status_(std::move(failure)) {}  // NOLINT: so does a failure

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Ok when there is a value.
    const Status& status() const { return status_; }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    Status status_;
    std::optional<T> value_;
};

}  // namespace platform
