// The driver runs of these tests: steps built in order, and the graphics
// screen read back from a saved PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/console_run.h"

// The graphics screen as one palette index per pixel.
using Framebuffer = std::array<std::uint8_t, 320 * 200>;

class Steps {
public:
    explicit Steps(const TempFolder& folder) : folder_(folder) {}
    Steps& keys(const std::string& text);
    Steps& idle();
    Steps& sleep(int milliseconds);
    // Idle, then a key that moves nothing and idle again: the program that
    // polls has then run whole passes, its score line included.
    Steps& settle();
    // The screen as NAME.png and NAME.json in the folder.
    Steps& save(const std::string& name);
    Steps& exit();
    Steps& close();
    const std::vector<std::string>& list() const { return list_; }

private:
    const TempFolder& folder_;
    std::vector<std::string> list_;
};

// glt-console OPTIONS... PROGRAM STEPS..., PROGRAM a name in the program folder.
ProcessOutcome runSteps(const std::vector<std::string>& options, const std::string& program, const Steps& steps);

// Writes the bytes a run reads as its standard input (--stdin) and returns
// the file's path.
std::string writeInput(const TempFolder& folder, const std::string& bytes);

// Throws std::runtime_error unless the file is a 320x200 indexed picture.
Framebuffer readFramebuffer(const std::string& pngFile);
