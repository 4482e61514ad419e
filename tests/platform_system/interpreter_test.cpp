// The interpreter runs one program by name, from its own folder or an
// absolute folder of PATH, without a shell and in its own process.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "run_process.h"

namespace {

class Interpreter : public testing::Test {
protected:
    void SetUp() override {
        root = makeTemporaryFolder();
        for (const char* folder : {"/bin", "/path", "/here", "/bin/DIR"}) std::filesystem::create_directory(root + folder);
        std::filesystem::copy_file(std::string(GLT_PROGRAM_DIR) + "/COMMAND.COM", root + "/bin/COMMAND.COM");
        script("/bin/NAME", "bin");
        script("/path/NAME", "path");
        script("/path/OTHER", "other");
        script("/here/HERE", "here");
        writeFile(root + "/bin/PLAIN", "no program", false);
    }
    void TearDown() override { removeFolder(root); }

    void script(const std::string& path, const std::string& tag) {
        writeFile(root + path, "#!/bin/sh\necho \"" + tag + " $$ $*\"\n", true);
    }

    ProcessSetup setup(std::vector<std::string> arguments) {
        ProcessSetup result;
        result.arguments = {root + "/bin/COMMAND.COM"};
        result.arguments.insert(result.arguments.end(), arguments.begin(), arguments.end());
        // Relative and empty entries would mean the current folder: never looked in.
        result.environment["PATH"] = ".:here::" + root + "/path:/usr/bin:/bin";
        result.workingFolder = root;
        return result;
    }

    std::string root;
};

TEST_F(Interpreter, RunsTheNamedProgramWithItsArguments) {
    struct Case {
        const char* argument;
        const char* output;
    };
    for (Case c : {Case{"/C NAME.exe", "bin "}, {"/C NAME", "bin "}, {"/C NAME.EXE one  two", "bin one two"},
                   {"/c NAME", "bin "}, {"/C   OTHER.Exe\tx", "other x"},
                   {"/C NAME $(touch made) ; touch made", "bin $(touch made) ; touch made"}}) {
        SCOPED_TRACE(c.argument);
        ProcessOutcome outcome = runProcess(setup({c.argument}));
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.errors;
        // "TAG PID ARGS": the pid differs from run to run.
        std::string output = std::regex_replace(outcome.output, std::regex("^(\\S+) [0-9]+ "), "$1 ");
        EXPECT_EQ(output, std::string(c.output) + "\n");
        EXPECT_FALSE(std::filesystem::exists(root + "/made"));
    }
}

TEST_F(Interpreter, TheProgramTakesOverTheInterpretersProcess) {
    std::string folder = makeTemporaryFolder();
    pid_t pid = startProcess(setup({"/C NAME"}), folder + "/out", folder + "/err");
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(readFile(folder + "/out"), "bin " + std::to_string(pid) + " \n");
    removeFolder(folder);
}

TEST_F(Interpreter, EndsAtOnceWithNothingToRun) {
    for (std::vector<std::string> arguments : {std::vector<std::string>{}, {""}, {"/C"}, {"/C   "}}) {
        ProcessOutcome outcome = runProcess(setup(arguments));
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.output + outcome.errors, "");
    }
}

TEST_F(Interpreter, RefusesWhatItCannotRunInOneLine) {
    struct Case {
        const char* argument;
        const char* error;
    };
    for (Case c : {Case{"/C HERE", "COMMAND.COM: HERE: no such program\n"},
                   {"/C GLT9.exe", "COMMAND.COM: GLT9.exe: no such program\n"},
                   {"/C DIR", "COMMAND.COM: DIR: no such program\n"},
                   {"/C here/HERE", nullptr},
                   {"/C ../bin/NAME", nullptr},
                   {"/C PLAIN", nullptr},
                   {"NAME", nullptr},
                   {"/CNAME", nullptr}}) {
        SCOPED_TRACE(c.argument);
        ProcessOutcome outcome = runProcess(setup({c.argument}));
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.output, "");
        if (c.error != nullptr) {
            EXPECT_EQ(outcome.errors, c.error);
        } else {
            EXPECT_TRUE(outcome.errors.starts_with("COMMAND.COM: ")) << outcome.errors;
            EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        }
    }
}

}  // namespace
