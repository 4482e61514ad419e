// The interpreter runs one program by name, from its own folder or an
// absolute folder of PATH, without a shell and in its own process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "support/console_run.h"

namespace {

// Fixture with a temporary folder tree in which each script prints its own tag, so the tag in the
// output tells which copy ran. NAME exists in both /bin and /path, which makes the order of the
// search visible.
class Interpreter : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: create_directory makes one level only, so /bin has to exist before
        // /bin/DIR. DIR is a folder that bears a program's name.
        for (const char* folder : {"/bin", "/path", "/here", "/bin/DIR"})
            std::filesystem::create_directory(root_ + folder);
        std::filesystem::copy_file(programPath("COMMAND.COM"), root_ + "/bin/COMMAND.COM");
        script("/bin/NAME", "bin");
        script("/path/NAME", "path");
        script("/path/OTHER", "other");
        // HERE can be reached only through the relative PATH entry "here" or from the working
        // folder, so its output would betray a search there.
        script("/here/HERE", "here");
        writeFile(root_ + "/bin/PLAIN", "no program");
    }

    void script(const std::string& path, const std::string& tag) {
        // Prints the tag, the shell's own pid and the arguments joined by single blanks. With no
        // arguments a blank still follows the pid, hence the expected "bin " with its trailing
        // blank.
        writeProgram(root_ + path, "#!/bin/sh\necho \"" + tag + " $$ $*\"\n");
    }

    ProcessSetup setup(std::vector<std::string> arguments) {
        ProcessSetup result;
        result.arguments = {root_ + "/bin/COMMAND.COM"};
        result.arguments.insert(result.arguments.end(), arguments.begin(), arguments.end());
        // Relative and empty entries would mean the current folder: never looked in.
        result.environment =
            outsideAnyConsole({"COMSPEC", "GLT_DISPLAY=none", "PATH=.:here::" + root_ + "/path:/usr/bin:/bin"});
        result.workingFolder = root_;
        return result;
    }

    // Must stay above root_, since members are initialized in declaration order and root_ reads
    // the path from it.
    const TempFolder folder_;
    const std::string root_ = folder_.path();
};

TEST_F(Interpreter, RunsTheNamedProgramWithItsArguments) {
    struct Case {
        const char* argument;
        const char* output;
    };
    // NAME must give "bin" though /path has one too, while OTHER is found only through PATH. The
    // two blanks in "one  two" shrink to one because the script receives two separate arguments.
    for (Case c : {Case{"/C NAME.exe", "bin "},
                   {"/C NAME", "bin "},
                   {"/C NAME.EXE one  two", "bin one two"},
                   {"/c NAME", "bin "},
                   {"/C   OTHER.Exe\tx", "other x"},
                   {"/C NAME $(touch made) ; touch made", "bin $(touch made) ; touch made"}}) {
        SCOPED_TRACE(c.argument);
        ProcessOutcome outcome = runProcess(setup({c.argument}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // "TAG PID ARGS": the pid differs from run to run.
        std::string output = std::regex_replace(outcome.out, std::regex("^(\\S+) [0-9]+ "), "$1 ");
        EXPECT_EQ(output, std::string(c.output) + "\n");
        // A shell reading the last case would create this file in the working folder, which is
        // root_.
        EXPECT_FALSE(std::filesystem::exists(root_ + "/made"));
    }
}

TEST_F(Interpreter, TheProgramTakesOverTheInterpretersProcess) {
    // The script prints the pid it runs under. That equals the pid of the process started here
    // only if the interpreter is replaced by the program instead of starting a child.
    Process interpreter = startProcess(setup({"/C NAME"}));
    EXPECT_EQ(interpreter.finish().out, "bin " + std::to_string(interpreter.pid()) + " \n");
}

TEST_F(Interpreter, EndsAtOnceWithNothingToRun) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {""}, {"/C"}, {"/C   "}}) {
        ProcessOutcome outcome = runProcess(setup(arguments));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out + outcome.err, "");
    }
}

TEST_F(Interpreter, RefusesWhatItCannotRunInOneLine) {
    struct Case {
        const char* argument;
        const char* error;
    };
    // A null error means that only the prefix and the single line are checked. The paths here/HERE
    // and ../bin/NAME lead to real scripts from the working folder and from /bin, so they test
    // that a name with a slash is refused.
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
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        if (c.error != nullptr) {
            EXPECT_EQ(outcome.err, c.error);
        } else {
            EXPECT_TRUE(outcome.err.starts_with("COMMAND.COM: ")) << outcome.err;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        }
    }
}

}  // namespace
