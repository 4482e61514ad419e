// Runs a program as a child with a prepared environment and standard input,
// and collects what it wrote and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessSetup {
    std::vector<std::string> arguments;  // arguments[0] is the program's path
    // Set (a value) or removed (nullopt) on top of the test's own environment,
    // which starts without GLT_CONSOLE, GLT_PARENT and COMSPEC and with
    // GLT_DISPLAY=none.
    std::map<std::string, std::optional<std::string>> environment;
    enum class Input { Null, Closed, File, Pipe, Descriptor } input = Input::Null;
    std::string inputBytes;     // the file's or the pipe's contents
    int inputDescriptor = -1;   // Descriptor: the test's own, left open
    std::string workingFolder;  // empty: the test's own
    bool interruptIgnored = false;  // start the child with SIGINT ignored
    std::chrono::milliseconds timeout{10000};
};

struct ProcessOutcome {
    int exitStatus = -1;  // -1: killed by a signal or after the timeout
    bool timedOut = false;
    std::string output;
    std::string errors;
};

// Starts the child and returns its pid; output and errors go to the files named.
pid_t startProcess(const ProcessSetup& setup, const std::string& outputFile,
                   const std::string& errorFile);
ProcessOutcome runProcess(const ProcessSetup& setup);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents, bool executable = false);
// A fresh folder under the test's temporary folder, removed by the caller.
std::string makeTemporaryFolder();
void removeFolder(const std::string& path);
