/*
 * Runs an X server as a child process for the object's lifetime. A failed or silent start does not
 * throw but leaves its reason in error_, with name_ unassigned.
 */
#include "support/display.h"

#include <signal.h>

#include <stdexcept>

using namespace std::chrono_literals;

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    // -displayfd: the server picks a free display and writes its number.
    ProcessSetup setup;
    setup.arguments = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    try {
        server_.emplace(startProcess(setup));
    } catch (const std::exception& failure) {
        error_ = failure.what();
        return;
    }
    std::string said;
    waitUntil(
        [&] {
            said = server_->output();
            // A server that has already ended stops the wait early instead of using up the ten
            // seconds.
            return said.find('\n') != std::string::npos || !server_->running();
        },
        10s);
    if (said.find('\n') == std::string::npos) {
        error_ = "Xvfb did not say its display: " + server_->errors();
        return;
    }
    name_ = ":" + said.substr(0, said.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
    if (!server_) return;
    server_->signal(SIGTERM);
    server_->wait(3s);
}
