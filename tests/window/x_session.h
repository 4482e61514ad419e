// Running glt-window in a real X server (Xvfb) and acting as the person at
// it: real key presses (XTEST through xdotool), screenshots (ImageMagick's
// import) and the close button (WM_DELETE_WINDOW).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Entry i of the default palette as the window shows it.
Rgb paletteColour(int index);
std::optional<Picture> readPng(const std::string& path);

// The tools the tests need; empty when all are there, else what is missing.
std::string missingTools();

// A private X server on a free display, for one test binary.
class XServer {
public:
    bool start(std::string& error);
    void stop();
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A fresh folder for one test's files, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts a program with this process's environment less GLT_CONSOLE,
// GLT_DISPLAY and WAYLAND_DISPLAY, plus (or, with an empty value, less) the
// given variables; standard input /dev/null, output and error to files; in
// the given working folder, or the test's own.
pid_t startProcess(const std::vector<std::string>& arguments, const Environment& changes,
                   const std::string& outputFile, const std::string& errorFile,
                   const std::string& workingFolder = "");
// The exit status, or nullopt when it has not ended in time.
std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds timeout);
// Neither running nor a zombie waiting to be reaped.
bool processGone(pid_t pid);
// Kills a process started here that a failed test left running.
void killProcess(pid_t pid);

// Runs a shell command line; its standard output, or nullopt when it failed.
std::optional<std::string> commandOutput(const std::string& command);
std::string readFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The id of the window named "Glimmerthief", or empty when none appears.
std::string findWindow();
// Whether such a window is there now.
bool windowShown();
std::optional<Picture> screenshot(const std::string& window, const std::string& file);
// Presses keys with XTEST into the focused window (xdotool key syntax).
bool pressKeys(const std::string& window, const std::string& keys);
// Runs xdotool commands ("keydown d sleep 1 keyup d") with the window focused.
bool typeInto(const std::string& window, const std::string& commands);
bool closeWindow(const std::string& window);
