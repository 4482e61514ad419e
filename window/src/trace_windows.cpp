#include "platform/wide_text.h"
#include "trace_file.h"

// The folder's own rights decide who reads it; "N" keeps the handle from any
// program started later.
std::FILE* openTraceFile(const char* path) { return _wfopen(widened(path).c_str(), L"wN"); }
