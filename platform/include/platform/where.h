// The place of a call, for the address in a run-time error report.
#pragma once

#include <cstdint>
#if __has_include(<source_location>)
#include <source_location>
#endif

// Every operation that can raise a run-time error takes the caller's place as a
// defaulted last argument, so the report names the failing call.
#if defined(__cpp_lib_source_location)
using Where = std::source_location;
#else
// Compilers whose library lacks std::source_location (clang 14 with this
// libstdc++, used for the fuzzing build, and the browser build's library)
// still have the builtins it rests on.
class Where {
public:
    static constexpr Where current(const char* file = __builtin_FILE(),
                                   std::uint_least32_t line = __builtin_LINE()) noexcept {
        Where where;
        where.file_ = file;
        where.line_ = line;
        return where;
    }
    // std::source_location's name, so that callers read either the same way.
    constexpr const char* file_name() const noexcept { return file_; }  // NOLINT(readability-identifier-naming)
    constexpr std::uint_least32_t line() const noexcept { return line_; }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
};
#endif
