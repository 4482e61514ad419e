// The place of a call, for the address in a run-time error report.
#pragma once

#include <source_location>

// Every operation that can raise a run-time error takes the caller's place as a
// defaulted last argument, so the report names the failing call.
using Where = std::source_location;
