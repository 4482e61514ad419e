// A private X server (Xvfb) for the tests of the window, on a free display
// that it picks itself.
#pragma once

#include <optional>
#include <string>

#include "support/processes.h"

class VirtualDisplay {
public:
    // Starts it with one screen of that size and depth; error() says why
    // when it could not.
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when there is no server.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    std::optional<Process> server_;
    std::string name_;
    std::string error_;
};
