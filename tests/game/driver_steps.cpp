/*
 * Steps only collects strings in call order; nothing runs until runSteps puts them on one command
 * line, and readFramebuffer then reads back a picture the run saved.
 */
#include "driver_steps.h"

#include <algorithm>
#include <stdexcept>

Steps& Steps::keys(const std::string& text) {
    list_.push_back("keys:" + text);
    return *this;
}

Steps& Steps::idle() {
    list_.push_back("idle");
    return *this;
}

Steps& Steps::sleep(int milliseconds) {
    list_.push_back("sleep:" + std::to_string(milliseconds));
    return *this;
}

Steps& Steps::settle() { return idle().keys("x").idle(); }

Steps& Steps::save(const std::string& name) {
    // The two steps are neighbours, so no key or idle step falls between picture and dump.
    list_.push_back("png:" + folder_.file(name + ".png"));
    list_.push_back("dump:" + folder_.file(name + ".json"));
    return *this;
}

Steps& Steps::exit() {
    list_.push_back("exit");
    return *this;
}

Steps& Steps::close() {
    list_.push_back("close");
    return *this;
}

ProcessOutcome runSteps(const std::vector<std::string>& options, const std::string& program, const Steps& steps) {
    std::vector<std::string> arguments = options;
    arguments.push_back(programPath(program));
    arguments.insert(arguments.end(), steps.list().begin(), steps.list().end());
    return runConsole(arguments);
}

std::string writeInput(const TempFolder& folder, const std::string& bytes) {
    // The name is fixed, so a second call with the same folder returns the same path.
    std::string file = folder.file("input");
    writeFile(file, bytes);
    return file;
}

Framebuffer readFramebuffer(const std::string& pngFile) {
    const PngImage png = readPng(pngFile);
    // The pixel count must match before the copy: std::copy writes all of png.pixels into a fixed
    // array of 320 * 200 = 64000 bytes.
    if (!png.indexed || png.width != 320 || png.height != 200 || png.pixels.size() != Framebuffer{}.size()) {
        throw std::runtime_error(pngFile + " is not a 320x200 indexed picture");
    }
    Framebuffer pixels{};
    std::copy(png.pixels.begin(), png.pixels.end(), pixels.begin());
    return pixels;
}
