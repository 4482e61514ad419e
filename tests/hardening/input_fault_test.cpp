// Input that no player types: an interpreter that is missing or broken, a
// megabyte of random bytes on standard input, keys as fast as they come, and
// terminal escapes in arguments, names and paths.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>

#include "hardening.h"
#include "support/display.h"

namespace {

// An interpreter that cannot start is error 5 (tests/process and
// tests/platform_system try a missing file, a folder, a file that cannot run
// and an empty name); one that starts and then dies by a signal is like any
// other end of it: level 1 goes on from its intro to its house.
TEST(InputFaults, AnInterpreterThatCrashesIsLikeAnyEndOfIt) {
    const TempFolder folder;
    const ProcessOutcome run =
        runConsole({programPath("GLT1"), "idle", "dump:" + folder.file("screen.json"), "close"},
                   chainEnvironment(uniqueMark(), {"COMSPEC=" + hardeningProgram("hardening-crash")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const ScreenDump screen = readDump(folder.file("screen.json"));
    EXPECT_EQ(screen.mode, "graphics");
    EXPECT_EQ(screen.text[2].substr(26, 10), "Score: 0  ");
}

// Whatever bytes come in, every program of the chain ends with status 0 by
// the time the input runs out (level 1 ends there, or earlier on Esc, a
// chair or the window).
TEST(InputFaults, AMegabyteOfRandomInputEndsCleanly) {
    const TempFolder folder;
    std::mt19937 random(20260101);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    writeFile(folder.file("input"), bytes);
    const std::string log = folder.file("commands.log");
    const std::string mark = uniqueMark();
    const ProcessOutcome run =
        runConsole({"--stdin", folder.file("input"), "--timeout", "120", programPath("GLT1"), "exit"},
                   loggedChainEnvironment(mark, log));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(" in module "), std::string::npos) << run.out;
    const std::vector<CommandEnd> ends = readCommandLog(log);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.front().command, "Intro.exe");
    for (const CommandEnd& end : ends) EXPECT_EQ(end.status, 0) << end.command;
    EXPECT_EQ(leftovers(mark), std::vector<std::string>{});
}

// A FIFO nobody writes to as the programs' input: the driver's timeout still
// counts, instead of the driver waiting for a writer before it looks at it.
TEST(InputFaults, AFifoWithNoWriterEndsAtTheTimeout) {
    const TempFolder folder;
    const std::string fifo = folder.file("keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ProcessSetup setup;
    setup.arguments = {programPath("glt-console"), "--stdin", fifo, "--timeout", "1", programPath("GLT1"), "exit"};
    setup.environment = chainEnvironment(uniqueMark());
    setup.timeout = std::chrono::seconds(10);
    const ProcessOutcome run = runProcess(setup);
    EXPECT_FALSE(run.timedOut) << "the driver hung";
    EXPECT_EQ(run.status, 124) << run.err;
    EXPECT_NE(run.err.find("timed out after 1 s"), std::string::npos) << run.err;
}

// Ten thousand keys typed as fast as the driver can, named keys among them:
// every key that gives a text arrives once, in the order typed. (The driver
// waits for room in the ring; a full ring dropping keys is the ring's own test.)
TEST(InputFaults, TenThousandKeysArriveInOrder) {
    constexpr int keys = 10'000;
    std::mt19937 random(7);
    const struct {
        const char* typed;
        const char* logged;  // hex of the key text; empty: none
    } named[] = {{"{Up}", "0048"},  {"{F12}", "0086"},    {"{Ctrl-C}", "03"}, {"{Esc}", "1B"},
                 {"{Enter}", "0D"}, {"{Ctrl-Break}", ""}, {"{Shift}", ""},    {"{{", "7B"}};
    std::string typed;
    std::string expected;
    for (int i = 0; i < keys; ++i) {
        if (random() % 8 == 0) {
            const auto& key = named[random() % std::size(named)];
            typed += key.typed;
            if (*key.logged != '\0') expected += std::string(key.logged) + "\n";
        } else {
            const char character = static_cast<char>('a' + random() % 26);
            typed += character;
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(character));
            expected += std::string(hex) + "\n";
        }
    }
    const ProcessOutcome run =
        runConsole({"--timeout", "120", hardeningProgram("hardening-keylog"), "keys:" + typed, "idle", "close"},
                   chainEnvironment(uniqueMark()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), expected.size());
    EXPECT_TRUE(run.out == expected);
}

// Terminal escapes in what a message may quote: red text, and a folder
// named with it holding a program that cannot run, one that never ends,
// and the command beside a window that cannot start.
const std::string red = "\x1b[31m";
const std::string shownRed = "\\x1b[31m";

struct OddFolder {
    TempFolder folder;
    std::string path = folder.file("odd" + red);
    std::string shown = folder.file("odd" + shownRed);
    OddFolder() {
        std::filesystem::create_directories(path);
        writeFile(path + "/PROG", "not a program");
        writeProgram(path + "/deaf", "#!/bin/sh\nexec sleep 30\n");
        std::filesystem::copy_file(programPath("glimmerthief"), path + "/glimmerthief");
        writeProgram(path + "/glt-window", "no program either");
    }
};

struct EscapeCase {
    const char* what;
    std::vector<std::string> arguments;
    EnvironmentChanges environment;
    int status;
    std::string said;     // a part of the one line, as shown
    int stopAfterMs = 0;  // sends SIGTERM once the program runs this long
};

// The program says the one line with the escapes shown as \xNN, and nothing
// of it reaches the terminal as an escape sequence.
void expectShownEscaped(const EscapeCase& c, const std::string& display = "") {
    SCOPED_TRACE(c.what);
    ProcessSetup setup;
    setup.arguments = c.arguments;
    setup.environment = chainEnvironment(uniqueMark(), c.environment);
    setup.environment.insert(setup.environment.end(),
                             {display.empty() ? "DISPLAY" : "DISPLAY=" + display, "WAYLAND_DISPLAY", "GLT_DISPLAY"});
    Process program = startProcess(setup);
    if (c.stopAfterMs > 0) {
        ASSERT_NE(program.child(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.stopAfterMs));
        program.signal(SIGTERM);
    }
    const ProcessOutcome run = program.finish(std::chrono::seconds(20));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(std::none_of(run.err.begin(), run.err.end(), [](char b) {
        return (static_cast<unsigned char>(b) < 0x20 && b != '\n') || b == 0x7f;
    })) << run.err;
}

// Every message that quotes an argument, a program's name, a path or a
// variable shows the bytes a terminal would act on as \xNN.
TEST(InputFaults, OutsideTextInAMessageIsShownEscaped) {
    const OddFolder odd;
    const std::string console = programPath("glt-console");
    const std::string interpreter = programPath("COMMAND.COM");
    std::vector<EscapeCase> cases = {
        {"the driver's timeout",
         {console, "--timeout", red, "X"},
         {},
         2,
         "--timeout needs a number of seconds above 0: " + shownRed + "."},
        {"an option of the driver", {console, "--" + red, "X"}, {}, 2, "unknown option --" + shownRed + "."},
        {"a key's name", {console, "X", "keys:{" + red + "}"}, {}, 2, "unknown key {" + shownRed + "}."},
        {"a step", {console, "X", red}, {}, 2, "unknown step " + shownRed + "."},
        {"the driver's input", {console, "--stdin", odd.path + "/none", "X"}, {}, 2, "cannot read " + odd.shown},
        {"the driver's program", {console, odd.path + "/none", "exit"}, {}, 127, "cannot start " + odd.shown},
        {"the driver's saved screen",
         {console, "--graphics", programPath("GLT2"), "idle", "dump:" + odd.path + "/none/screen", "close"},
         {},
         1,
         "cannot write " + odd.shown + "/none/screen"},
        {"the interpreter's command", {interpreter, "/C " + red}, {}, 1, "COMMAND.COM: " + shownRed},
        {"the interpreter's argument text", {interpreter, red}, {}, 1, shownRed},
        {"a program on PATH that cannot start",
         {interpreter, "/C PROG"},
         {"PATH=" + odd.path},
         1,
         odd.shown + "/PROG: cannot start"},
        {"the console's variable",
         {programPath("GLT2")},
         {"GLT_CONSOLE=" + red},
         1,
         "GLT2: GLT_CONSOLE=" + shownRed + " names no console"},
        {"the command's window",
         {odd.path + "/glimmerthief"},
         {"HOME=" + odd.folder.path(), "XDG_CONFIG_HOME"},
         1,
         "glimmerthief: cannot start " + odd.shown + "/glt-window"},
    };
    if (std::filesystem::exists(programPath("glt-window"))) {
        cases.push_back({"an option of the window",
                         {programPath("glt-window"), "--\x1b]0;PWNED\x07", "X"},
                         {},
                         2,
                         "glt-window: unknown option --\\x1b]0;PWNED\\x07. usage"});
    }
    for (const EscapeCase& c : cases) expectShownEscaped(c);
}

// The same for the window once it shows (a test named Window... as the
// sanitizer's run leaves out the leak check for SDL's libraries).
TEST(WindowMessages, ShowOutsideTextEscaped) {
    if (!std::filesystem::exists(programPath("glt-window"))) GTEST_SKIP() << "built without the window";
    if (findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    const OddFolder odd;
    const std::string window = programPath("glt-window");
    const EscapeCase cases[] = {
        {"the window's program", {window, odd.path + "/none"}, {}, 1, "cannot start " + odd.shown + "/none"},
        {"a program that does not end when the window closes",
         {window, odd.path + "/deaf"},
         {},
         0,
         "glt-window: " + odd.shown + "/deaf did not end within a second",
         300},
    };
    for (const EscapeCase& c : cases) expectShownEscaped(c, display.name());
}

}  // namespace
