// The C library's calls as Windows names them, and its timer.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <cstdlib>

#include "state.h"

void setEnvironment(const char* name, const char* value) { _putenv_s(name, value); }

// An empty value removes the variable.
void removeEnvironment(const char* name) { _putenv_s(name, ""); }

// A write whose reader has gone fails with an error there; there is no signal.
void ignoreGoneReaders() {}

// Periods nest: each program of the chain asks while it runs, and the last to
// end gives the timer back.
FineWaits::FineWaits() { timeBeginPeriod(1); }
FineWaits::~FineWaits() { timeEndPeriod(1); }
