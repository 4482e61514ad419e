// The level programs by name, as the driver runs them.
#pragma once

#include <string>

inline std::string programOf(int n) { return "GLT" + std::to_string(n); }

// What the error report of a program looks like in the driver's output.
inline constexpr const char* errorReportMark = " in module ";
