// What glt-console's png: and dump: steps write: the file appears whole or not
// at all, never through a symlink someone planted next to it, never in the
// place of what is no regular file, and many drivers writing one file at
// once all succeed.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "hardening.h"

namespace {

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(ScreenFiles, APlantedSymlinkIsNeverWrittenThrough) {
    struct Case {
        const char* step;
        const char* planted;  // the name of the symlink to the victim
    };
    for (Case c :
         {Case{"png:", "screen.tmp"}, Case{"dump:", "screen.tmp"}, Case{"png:", "screen"}, Case{"dump:", "screen"}}) {
        SCOPED_TRACE(std::string(c.step) + " with " + c.planted + " planted");
        const TempFolder folder;
        writeFile(folder.file("victim"), "precious");
        ASSERT_EQ(symlink("victim", folder.file(c.planted).c_str()), 0);
        const ProcessOutcome run =
            runConsole({"--graphics", programPath("GLT2"), "idle", c.step + folder.file("screen"), "close"},
                       chainEnvironment(uniqueMark()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(folder.file("victim")), "precious");
        struct stat st {};
        ASSERT_EQ(lstat(folder.file("screen").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (std::string_view(c.step) == "png:") {
            EXPECT_EQ(readPng(folder.file("screen")).width, 320);
        } else {
            EXPECT_EQ(readDump(folder.file("screen")).mode, "graphics");
        }
        std::set<std::string> expected{"victim", "screen", c.planted};
        EXPECT_EQ(filesIn(folder.path()), expected);
    }
}

// What a target was: its type, and for a link where it points.
struct Found {
    mode_t type = 0;
    std::string pointsTo;
    friend bool operator==(const Found&, const Found&) = default;
};

Found found(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    Found what{st.st_mode & S_IFMT, {}};
    if (S_ISLNK(st.st_mode)) what.pointsTo = std::filesystem::read_symlink(path);
    return what;
}

// A target that is there and no regular file (a device, a FIFO, a socket, a
// folder, or a link to one of them) is refused: one line, status 1, the
// target as it was and nothing else written beside it. All in a folder of
// the test's own; the device (the numbers of /dev/full) only as root.
TEST(ScreenFiles, ATargetThatIsNoRegularFileIsRefused) {
    struct Kind {
        const char* name;
        bool (*make)(const std::string& path);
    };
    const Kind kinds[] = {
        {"device", [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; }},
        {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
        {"socket",
         [](const std::string& path) {
             const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const bool bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(listener);
             return bound;
         }},
        {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }},
    };
    for (const Kind& kind : kinds) {
        for (const bool throughLink : {false, true}) {
            for (const char* step : {"png:", "dump:"}) {
                SCOPED_TRACE(std::string(step) + (throughLink ? " a link to a " : " a ") + kind.name);
                const TempFolder folder;
                const std::string target = folder.file(throughLink ? "link" : "target");
                if (!kind.make(folder.file("target"))) {
                    // Making a device takes root (and a container that allows it).
                    ASSERT_STREQ(kind.name, "device") << std::strerror(errno);
                    continue;
                }
                if (throughLink) {
                    ASSERT_EQ(symlink("target", target.c_str()), 0);
                }
                const std::set<std::string> before = filesIn(folder.path());
                const Found was = found(target);
                const ProcessOutcome run =
                    runConsole({"--graphics", programPath("GLT2"), "idle", step + target, "close"},
                               chainEnvironment(uniqueMark()));
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_TRUE(run.err.starts_with("glt-console: cannot write " + target + ": ")) << run.err;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
                EXPECT_TRUE(found(target) == was);
                EXPECT_EQ(filesIn(folder.path()), before);
            }
        }
    }
}

// Twenty drivers save the screen to one file five times each while the test
// reads it: every save succeeds, and the file is always one whole picture.
TEST(ScreenFiles, TwentyDriversWritingOneFileAllSucceed) {
    const TempFolder folder;
    const std::string target = folder.file("screen.png");
    std::vector<std::string> arguments{"--graphics", programPath("GLT2"), "idle"};
    for (int save = 0; save < 5; ++save) arguments.push_back("png:" + target);
    arguments.push_back("close");
    std::vector<Process> drivers;
    drivers.reserve(20);
    for (int driver = 0; driver < 20; ++driver)
        drivers.push_back(startConsole(arguments, chainEnvironment(uniqueMark())));

    auto anyRunning = [&] {
        return std::any_of(drivers.begin(), drivers.end(), [](const Process& p) { return p.running(); });
    };
    while (anyRunning()) {
        if (!std::filesystem::exists(target)) continue;
        try {
            EXPECT_EQ(readPng(target).width, 320);
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << "a reader found a picture in part: " << error.what();
        }
    }
    for (Process& driver : drivers) {
        const ProcessOutcome end = driver.finish();
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
    }
    EXPECT_EQ(filesIn(folder.path()), std::set<std::string>{"screen.png"});
}

}  // namespace
