#pragma once
// How the tests show a result in a failed expectation: its value, or its failure.
#include <gtest/gtest.h>

#include <ostream>

#include "common/result.hpp"
#include "platform/os_error.hpp"

namespace vx {

template <class E>
void PrintTo(const Failure<E>& failure, std::ostream* os) {
    *os << "failure " << testing::PrintToString(failure.error);
}

template <class T, class E>
void PrintTo(const Result<T, E>& result, std::ostream* os) {
    if (result) {
        *os << "value " << testing::PrintToString(*result);
    } else {
        PrintTo(Failure{result.error()}, os);
    }
}

template <class E>
void PrintTo(const Result<void, E>& result, std::ostream* os) {
    if (result) {
        *os << "success";
    } else {
        PrintTo(Failure{result.error()}, os);
    }
}

namespace platform {

inline void PrintTo(const OsError& error, std::ostream* os) { *os << describe(error); }

}  // namespace platform
}  // namespace vx
