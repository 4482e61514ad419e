// A program that cannot read its own path (/proc not mounted, or a real path
// longer than the system allows, reached through symlinks) still finds the
// interpreter beside itself, and never by a name looked up in the current
// folder, where any file could be planted. Where no absolute path can be had
// at all it says so in one line.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "hardening.h"
#include "platform/program.h"

namespace {

// A folder whose real path is longer than PATH_MAX, reached from `folder`
// through a chain of three symlinks, each of them short.
std::string deepFolder(const TempFolder& folder) {
    const std::string step(200, 'd');
    int at = open(folder.path().c_str(), O_DIRECTORY | O_CLOEXEC);
    std::string previous;
    for (int link = 0; link < 3; ++link) {
        std::string target = previous.empty() ? "" : previous + "/";
        for (int level = 0; level < 8; ++level) {
            mkdirat(at, step.c_str(), 0700);
            const int below = openat(at, step.c_str(), O_DIRECTORY | O_CLOEXEC);
            close(at);
            at = below;
            target += step + "/";
        }
        previous = "link" + std::to_string(link);
        if (symlink(target.c_str(), folder.file(previous).c_str()) != 0) throw std::runtime_error("no symlink");
    }
    close(at);
    return folder.file(previous);
}

// The probe and the interpreter, copied into a folder of their own.
void copyPrograms(const std::string& folder) {
    for (const std::string& program : {testProgramPath("system-probe"), programPath("COMMAND.COM")}) {
        std::filesystem::copy_file(program, folder + "/" + std::filesystem::path(program).filename().string());
    }
}

// Whether this machine lets a test start a program in a mount namespace of
// its own, where /proc can be covered up.
std::optional<std::vector<std::string>> withoutProc() {
    const std::string cover = "mount -t tmpfs none /proc && exec \"$0\" \"$@\"";
    for (const char* users : {"", "-r"}) {
        std::vector<std::string> start{"unshare", "-m"};
        if (*users != '\0') start.push_back(users);
        start.insert(start.end(), {"/bin/sh", "-c", cover});
        ProcessSetup probe;
        probe.arguments = start;
        probe.arguments.insert(probe.arguments.end(), {"/bin/sh", "-c", "test ! -e /proc/self"});
        if (!findProgram("unshare").empty() && runProcess(probe).status == 0) return start;
    }
    return std::nullopt;
}

// What the programs themselves wrote, without a sanitizer run-time's lines
// ("==1234==WARNING: ...").
std::string gameLines(const std::string& text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, 2, "==") != 0) kept += text.substr(at, end + 1 - at);
        at = end + 1;
    }
    return kept;
}

// The probe runs "system-probe pid" through the interpreter, which must find
// both beside themselves; a COMMAND.COM planted in the current folder says so.
TEST(ProgramPath, TheInterpreterIsFoundBesideTheProgramNeverInTheCurrentFolder) {
    const TempFolder folder;
    const std::string deep = deepFolder(folder);
    copyPrograms(deep);
    const std::string plain = folder.file("plain");
    std::filesystem::create_directory(plain);
    copyPrograms(plain);
    const std::string planted = folder.file("planted");
    std::filesystem::create_directory(planted);
    writeProgram(planted + "/COMMAND.COM", "#!/bin/sh\necho planted\n");
    // A sanitizer's run-time cannot do without /proc itself.
    const std::optional<std::vector<std::string>> coverProc = sanitized() ? std::nullopt : withoutProc();

    struct Case {
        const char* what;
        bool needsNoProc;
        std::string program;
        std::string folder;  // the current folder
        int status;
        const char* error;  // the start of the one line on standard error; empty for none
        EnvironmentChanges environment = {};
    };
    const Case cases[] = {
        {"its real path longer than PATH_MAX", false, deep + "/system-probe", planted, 0, ""},
        {"no /proc, started by its absolute path", true, plain + "/system-probe", planted, 0, ""},
        {"no /proc, started by a relative name", true, "./system-probe", plain, 1,
         "Probe: cannot tell which folder this program is in"},
        // COMSPEC counts only as an absolute path: a relative one is passed
        // over, and a trace line says so.
        {"a relative COMSPEC",
         false,
         plain + "/system-probe",
         planted,
         0,
         "Probe: COMSPEC is no absolute path, so the interpreter beside this program is used",
         {"COMSPEC=COMMAND.COM"}},
        {"a relative COMSPEC naming a folder",
         false,
         plain + "/system-probe",
         folder.path(),
         0,
         "Probe: COMSPEC is no absolute path, so the interpreter beside this program is used",
         {"COMSPEC=planted/COMMAND.COM"}},
    };
    bool untried = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNoProc && !coverProc) {
            untried = true;
            continue;
        }
        ProcessSetup setup;
        if (c.needsNoProc) setup.arguments = *coverProc;
        setup.arguments.insert(setup.arguments.end(), {c.program, "run:system-probe pid", "pid"});
        setup.environment = chainEnvironment(uniqueMark(), {"GLT_DISPLAY=none"});
        setup.environment.insert(setup.environment.end(), c.environment.begin(), c.environment.end());
        setup.workingFolder = c.folder;
        const ProcessOutcome run = runProcess(setup);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            // The inner probe's pid, then the outer one's after it returned.
            EXPECT_EQ(run.out.find("planted"), std::string::npos) << run.out;
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
            EXPECT_NE(run.out.find("\nreturned\n"), std::string::npos) << run.out;
            const std::string said = gameLines(run.err);
            EXPECT_TRUE(said.starts_with(c.error)) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), *c.error == '\0' ? 0 : 1) << said;
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    if (untried)
        GTEST_SKIP()
            << "no /proc to cover here (no mount namespace, or a sanitizer): the runs without it were not tried";
}

// The fallbacks, also for a machine where no test may cover /proc.
TEST(ProgramPath, OnlyAnAbsolutePathIsEverTaken) {
    struct Case {
        const char* what;
        std::optional<std::string> linked;
        const char* startedBy;
        const char* argv0;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"the kernel's link first", "/real/GLT1", "/link/GLT1", "/argv/GLT1", "/real/GLT1"},
        {"then the path it was started by", std::nullopt, "/link/GLT1", "/argv/GLT1", "/link/GLT1"},
        {"then an absolute argv[0]", std::nullopt, "./GLT1", "/argv/GLT1", "/argv/GLT1"},
        {"never a relative name", std::nullopt, "./GLT1", "GLT1", std::nullopt},
        {"nothing at all", std::nullopt, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseProgramPath(c.linked, c.startedBy, c.argv0), c.chosen) << c.what;
    }
}

}  // namespace
