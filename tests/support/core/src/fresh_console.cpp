/*
 * Makes a test's console through HostConsole::create and turns a failure into an exception.
 */
#include "support/fresh_console.h"

#include <stdexcept>
#include <utility>

HostConsole freshConsole(DisplayMode shown) {
    auto console = HostConsole::create(shown);
    if (!console) throw std::runtime_error(console.error());
    return std::move(*console);
}
