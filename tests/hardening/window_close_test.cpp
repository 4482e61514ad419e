// Closing the window (a stop signal does the same) while four level programs
// are loaded. The chain gets there by itself, from its standard input, which
// the window hands on unchanged; the pipe then stays open and silent.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/hardening/hardening.h"
#include "tests/hardening/house_walk.h"
#include "tests/hardening/proc_watch.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// An X server of its own, on the display number it picks.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int said[2];
        if (pipe(said) != 0) return;
        std::vector<std::string> argv{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "640x480x24"};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, said[1], 3);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, pointers(argv).data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(said[1]);
        std::string number;
        pollfd ready{said[0], POLLIN, 0};
        for (char c; pid_ > 0 && poll(&ready, 1, 10000) > 0 && read(said[0], &c, 1) == 1 && c != '\n';) number += c;
        close(said[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

std::string exeName(pid_t pid) {
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : target.filename().string();
}

TEST(WindowClose, EndsFourLoadedLevelsInnermostFirst) {
    if (!std::filesystem::exists(programPath("glt-window"))) GTEST_SKIP() << "built without the window";
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder folder;
        const std::string mark = uniqueMark();
        const std::string log = folder.file("commands.log");
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        // The pass that finds the robber on the Window polls a byte of its own first.
        const std::string keys = " " + winningWalk(level1) + " " + winningWalk(level2) + " " + winningWalk(level3) + " ";
        ASSERT_EQ(write(input[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));

        EnvironmentChanges changes = loggedChainEnvironment(mark, log);
        changes.insert(changes.end(), {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY", "GLT_DISPLAY"});
        std::vector<std::string> envp;
        for (char** entry = environ; *entry != nullptr; ++entry) envp.emplace_back(*entry);
        for (const std::string& change : changes) {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(envp, [&](const std::string& e) { return e.starts_with(name + "="); });
            if (change.find('=') != std::string::npos) envp.push_back(change);
        }
        std::vector<std::string> argv{programPath("GLT1")};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addopen(&actions, 1, folder.file("out").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, folder.file("err").c_str(), O_WRONLY | O_CREAT, 0600);
        pid_t window = -1;
        ASSERT_EQ(posix_spawn(&window, argv[0].c_str(), &actions, nullptr, pointers(argv).data(),
                              pointers(envp).data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);

        bool loaded = false;
        for (auto until = Clock::now() + 30s; !loaded && Clock::now() < until; std::this_thread::sleep_for(5ms)) {
            for (pid_t pid : descendantsOf(window)) loaded = loaded || exeName(pid) == "GLT4";
        }
        ASSERT_TRUE(loaded) << readFile(folder.file("err"));
        std::this_thread::sleep_for(200ms);

        const auto asked = Clock::now();
        kill(window, signal);
        int raw = 0;
        waitpid(window, &raw, 0);
        EXPECT_LT(Clock::now() - asked, 1s);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << " " << readFile(folder.file("err"));
        close(input[1]);

        const std::vector<CommandEnd> ends = readCommandLog(log);
        std::vector<std::string> commands;
        for (const CommandEnd& end : ends) commands.push_back(end.command);
        ASSERT_EQ(commands, (std::vector<std::string>{"Intro.exe", "GLT4.exe", "GLT3.exe", "GLT2.exe"}));
        for (const CommandEnd& end : ends) EXPECT_EQ(end.status, 0) << end.command;
        EXPECT_LT(ends[1].end, ends[2].end);
        EXPECT_LT(ends[2].end, ends[3].end);
        EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
    }
}

}  // namespace
