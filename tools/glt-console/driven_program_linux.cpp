#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include "driven_program.h"
#include "host/threads.h"
#include "platform/descriptors.h"

using namespace std::chrono_literals;

struct StreamCopy {
    HostThread copier;
    std::atomic<bool> finishing{false};
};

namespace {

using Clock = std::chrono::steady_clock;

// Copies the program's output and error pipes to our own until both are
// closed, or until a short while after `finishing` is set (a straggler that
// kept a pipe open must not hold the driver).
void copyOutput(int outputPipe, int errorPipe, const std::atomic<bool>& finishing) {
    std::array<pollfd, 2> pipes{{{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}}};
    constexpr std::array<int, 2> targets{STDOUT_FILENO, STDERR_FILENO};
    std::optional<Clock::time_point> giveUpAt;
    std::array<char, 65536> buffer;
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        if (finishing.load() && !giveUpAt) giveUpAt = Clock::now() + 500ms;
        if (giveUpAt && Clock::now() >= *giveUpAt) break;
        if (poll(pipes.data(), pipes.size(), 50) < 0 && errno != EINTR) break;
        for (std::size_t p = 0; p < pipes.size(); ++p) {
            if (pipes[p].fd < 0 || pipes[p].revents == 0) continue;
            ssize_t got = read(pipes[p].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(pipes[p].fd);
                pipes[p].fd = -1;
                continue;
            }
            // When our own output is gone, the pipe is still drained.
            writeAll(targets[p], std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        }
    }
    for (auto& pipe : pipes) {
        if (pipe.fd >= 0) close(pipe.fd);
    }
}

struct Pipes {
    int read = -1;
    int write = -1;
};

// A pipe whose ends the programs started later never inherit.
Result<Pipes> makePipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return Failure{std::string("cannot make a pipe: ") + std::strerror(errno)};
    return Pipes{ends[0], ends[1]};
}

// Standard input for the programs: the file named, or /dev/null.
Result<int> openInput(const std::string& path) {
    const char* inputPath = path.empty() ? "/dev/null" : path.c_str();
    // Without O_NONBLOCK a FIFO with no writer yet would hold the open before
    // the timeout counts. The programs then read it as they read any pipe.
    int input = open(inputPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (input < 0 || fcntl(input, F_SETFL, fcntl(input, F_GETFL) & ~O_NONBLOCK) != 0) {
        const std::string problem = std::string("cannot read ") + inputPath + ": " + std::strerror(errno);
        if (input >= 0) close(input);
        return Failure{problem};
    }
    return input;
}

// The copier first: a driver that cannot start its thread (a small address
// space or process limit) must say so before anything runs.
Status startCopier(DrivenStreams& streams, int outputPipe, int errorPipe) {
    streams.reset(new StreamCopy);
    auto copier = startHostThread(
        [outputPipe, errorPipe, &finishing = streams->finishing] { copyOutput(outputPipe, errorPipe, finishing); });
    if (!copier) return Failure{"cannot start the thread that copies the program's output: " + copier.error()};
    streams->copier = std::move(*copier);
    return Done{};
}

StartStatus startWithInput(const HostConsole& console, const std::string& program, int input, DrivenStreams& streams,
                           std::optional<HostedProgram>& started) {
    auto output = makePipe();
    if (!output) return StartFailure{StartTrouble::Driver, output.error()};
    auto errors = makePipe();
    if (!errors) return StartFailure{StartTrouble::Driver, errors.error()};
    if (const Status copying = startCopier(streams, output->read, errors->read); !copying)
        return StartFailure{StartTrouble::Driver, copying.error()};
    ProgramLaunch launch;
    launch.arguments = {program};
    launch.input = input;
    launch.output = output->write;
    launch.errors = errors->write;
    auto hosted = startInConsole(console, launch);
    close(output->write);
    close(errors->write);
    if (!hosted) return StartFailure{StartTrouble::Program, hosted.error()};
    started.emplace(std::move(*hosted));
    return Done{};
}

}  // namespace

void StreamCopyEnd::operator()(StreamCopy* copy) const {
    copy->finishing.store(true);
    if (copy->copier.joinable()) copy->copier.join();
    delete copy;
}

void prepareDriverStreams() {
    occupyClosedStandardDescriptors();
    signal(SIGPIPE, SIG_IGN);
}

StartStatus startDriven(const HostConsole& console, const std::string& program, const std::string& inputPath,
                        DrivenStreams& streams, std::optional<HostedProgram>& started) {
    const Result<int> input = openInput(inputPath);
    if (!input) return StartFailure{StartTrouble::Input, input.error()};
    StartStatus status = startWithInput(console, program, *input, streams, started);
    close(*input);
    return status;
}
