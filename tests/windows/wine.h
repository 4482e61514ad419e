// The Windows build under Wine, for the tests that hold it up against this
// build: GLT_WINDOWS_BUILD names its folder, WINEPREFIX the prefix its
// programs run in (the Windows build's ctest sets both).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/processes.h"

// The Windows build's program of that name ("glt-console" is
// .../bin/glt-console.exe); throws std::runtime_error when
// GLT_WINDOWS_BUILD is not set.
std::string windowsProgram(std::string_view name);

// The setup that runs the Windows program with these arguments under Wine,
// its standard input /dev/null.
ProcessSetup underWine(const std::string& program, const std::vector<std::string>& arguments);

// Waits until every program of the prefix has ended and its Wine session
// with them (wineserver -w), within the limit: whether it did.
bool wineSessionEnds(std::chrono::milliseconds limit);
