// The trace's file as each system opens it (trace_linux.cpp, trace_windows.cpp).
#pragma once

#include <cstdio>

// Opened for writing and emptied (on Linux readable by its owner alone);
// null with errno set.
std::FILE* openTraceFile(const char* path);
