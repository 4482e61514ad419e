// The C library's calls as POSIX names them: Linux and the page.
#include <csignal>
#include <cstdlib>

#include "state.h"

void setEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void removeEnvironment(const char* name) { unsetenv(name); }

void ignoreGoneReaders() { std::signal(SIGPIPE, SIG_IGN); }

FineWaits::FineWaits() = default;
FineWaits::~FineWaits() = default;
