// glimmerthief.exe under Wine in an X server of the test's own, as a player
// has it: the title, keys that walk, Alt+Enter, the close button; and its
// installer, which installs it for the player alone and takes it all away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <utility>

#include "support/display.h"
#include "wine.h"
#include "x_session.h"

namespace {

using namespace std::chrono_literals;

// The folder of the prefix's one user (its AppData, its Pictures).
std::filesystem::path userFolder(const PrivatePrefix& prefix) {
    for (const auto& user :
         std::filesystem::directory_iterator(std::filesystem::path(prefix.path()) / "drive_c/users")) {
        if (std::filesystem::exists(user.path() / "AppData/Local")) return user.path();
    }
    return {};
}

class WindowsWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<VirtualDisplay>("1280x1024x24");
        if (!display_->name().empty()) setenv("DISPLAY", display_->name().c_str(), 1);
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (display_->name().empty()) GTEST_SKIP() << "no X server: " << display_->error();
        if (const std::string missing = missingTools(); !missing.empty()) GTEST_SKIP() << "missing " << missing;
        prefix_ = std::make_unique<PrivatePrefix>();
    }

    // The game's window as shown now: Wine may make its X window anew (as it
    // first shows, as it goes full screen), so only a mapped one counts and
    // it is looked for each time. Empty while there is none.
    static std::string shownWindow() {
        // "Glimmerthief", "Glimmerthief - house N", either with a notice after a colon.
        const auto found =
            commandOutput({"xdotool", "search", "--onlyvisible", "--name", "^Glimmerthief( - house [0-9]+)?(: .*)?$"});
        return found ? found->substr(0, found->find('\n')) : "";
    }

    // The window's picture, or an empty one when it cannot be had.
    Picture picture(const std::string& name) {
        return screenshot(shownWindow(), folder_.file(name + ".png")).value_or(Picture{});
    }

    // Runs the program under Wine in the test's prefix and X server, and
    // gives its window once it is shown: empty when none came.
    std::string startGame(const std::string& program, const std::vector<std::string>& arguments = {}) {
        ProcessSetup setup = underWine(program, arguments, prefix_->path());
        setup.outputFile = folder_.file("out");
        setup.errorFile = folder_.file("err");
        game_.emplace(startProcess(setup));
        std::string shown;
        waitUntil([&] { return !(shown = shownWindow()).empty(); }, 60s, 50ms);
        return shown;
    }

    static std::optional<std::string> windowTitle(const std::string& window) {
        return commandOutput({"xdotool", "getwindowname", window});
    }

    // Whether the window comes to fill the X server's 1280x1024 screen.
    static bool fillsTheScreen(const std::string& window) {
        return waitUntil(
            [&] {
                const auto geometry = commandOutput({"xdotool", "getwindowgeometry", window});
                return geometry && geometry->find("Geometry: 1280x1024") != std::string::npos;
            },
            10s, 50ms);
    }

    bool titleBecomes(const std::string& window, const std::string& title) {
        return waitUntil([&] { return windowTitle(window) == title + "\n"; }, 30s, 50ms);
    }

    // Closed as by its close button: the program ends with status 0, and the
    // Wine session with it, so that nothing of the game is left running.
    void closeAndExpectAllGone(const std::string& window) {
        ASSERT_TRUE(closeWindow(window));
        EXPECT_EQ(game_->wait(30s), 0) << readFile(folder_.file("err"));
        EXPECT_TRUE(prefix_->sessionEnds(60s)) << "a program of the game's Wine session still runs";
    }

    static std::unique_ptr<VirtualDisplay> display_;
    TempFolder folder_;
    std::unique_ptr<PrivatePrefix> prefix_;
    std::optional<Process> game_;
};

std::unique_ptr<VirtualDisplay> WindowsWindow::display_;

int countOf(const Picture& picture, Rgb colour) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) count += picture.at(x, y) == colour ? 1 : 0;
    return count;
}

// Its settings file is read from the roaming application data folder, and
// Print Screen saves into the Pictures folder: the prefix's own here, not the
// home folder Wine links it to.
TEST_F(WindowsWindow, OpensWithTheTitleWalksFillsTheScreenAndEndsWhenClosed) {
    const std::filesystem::path user = userFolder(*prefix_);
    const std::filesystem::path pictures = user / "Pictures";
    std::filesystem::remove(pictures);
    std::filesystem::create_directory(pictures);
    std::filesystem::create_directories(user / "AppData/Roaming/Glimmerthief");
    writeFile((user / "AppData/Roaming/Glimmerthief/settings").string(), "bogus = yes\n");
    const std::string window = startGame(windowsProgram("glimmerthief"));
    ASSERT_FALSE(window.empty()) << readFile(folder_.file("err"));
    EXPECT_EQ(windowTitle(window), "Glimmerthief\n");
    // The title's "Marrowgate Presents:" in grey (palette 7), then the
    // credits in blue (1) alone, which the space bar leaves.
    EXPECT_TRUE(waitUntil([&] { return countOf(picture("title"), paletteColour(7)) > 0; }, 30s, 100ms));
    ASSERT_TRUE(waitUntil(
        [&] {
            const Picture credits = picture("credits");
            return countOf(credits, paletteColour(7)) == 0 && countOf(credits, paletteColour(1)) > 0;
        },
        30s, 100ms));
    ASSERT_TRUE(pressKeys(window, "space"));
    ASSERT_TRUE(titleBecomes(window, "Glimmerthief - house 1"));
    EXPECT_NE(readFile(folder_.file("err")).find("Glimmerthief\\settings:1: unknown setting 'bogus'"),
              std::string::npos)
        << readFile(folder_.file("err"));

    ASSERT_TRUE(pressKeys(window, "Print"));
    std::filesystem::path shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& file : std::filesystem::directory_iterator(pictures))
                if (file.path().filename().string().starts_with("glimmerthief-")) shot = file.path();
            return !shot.empty() && readRgbPicture(shot.string()).has_value();
        },
        10s, 50ms));

    // A step right and back shows the board as it was: the keys reach the game.
    Picture before;
    ASSERT_TRUE(waitUntil(
        [&] {
            const Picture earlier = std::exchange(before, picture("before"));
            return !before.rgb.empty() && before.rgb == earlier.rgb;
        },
        10s, 100ms));
    ASSERT_TRUE(pressKeys(window, "d"));
    EXPECT_TRUE(waitUntil([&] { return picture("moved").rgb != before.rgb; }, 10s, 50ms));
    ASSERT_TRUE(pressKeys(window, "a"));
    EXPECT_TRUE(waitUntil([&] { return picture("back").rgb == before.rgb; }, 10s, 50ms));

    ASSERT_TRUE(pressKeys(window, "alt+Return"));
    EXPECT_TRUE(fillsTheScreen(window));
    closeAndExpectAllGone(window);
}

// The command's words: --house and --fullscreen open the window so, and its
// version, its help (as it says them for Windows) and a bad word need no window.
TEST_F(WindowsWindow, TheCommandsWordsAreTakenAsOnLinux) {
    const std::string window = startGame(windowsProgram("glimmerthief"), {"--house", "3", "--fullscreen"});
    ASSERT_FALSE(window.empty()) << readFile(folder_.file("err"));
    EXPECT_TRUE(titleBecomes(window, "Glimmerthief - house 3"));
    EXPECT_TRUE(fillsTheScreen(window));
    closeAndExpectAllGone(window);

    const ProcessOutcome version =
        runProcess(underWine(windowsProgram("glimmerthief"), {"--version"}, prefix_->path()));
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_TRUE(std::regex_match(version.out, std::regex("glimmerthief [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
    const ProcessOutcome help = runProcess(underWine(windowsProgram("glimmerthief"), {"--help"}, prefix_->path()));
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("%APPDATA%\\Glimmerthief\\settings"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("XDG_CONFIG_HOME"), std::string::npos) << help.out;
    const ProcessOutcome bad = runProcess(underWine(windowsProgram("glimmerthief"), {"--bogus"}, prefix_->path()));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "glimmerthief: unknown option '--bogus' (glimmerthief --help lists them)\n");
}

TEST_F(WindowsWindow, TheInstallerInstallsForThePlayerAndItsUninstallerLeavesNothing) {
    const std::vector<std::string> before = prefix_->files();
    std::string setup;
    for (const auto& file : std::filesystem::directory_iterator(windowsBuildFile("dist")))
        if (file.path().string().ends_with("-setup.exe")) setup = file.path().string();
    ASSERT_FALSE(setup.empty()) << "no installer in " << windowsBuildFile("dist");

    const ProcessOutcome installed = runProcess(underWine(setup, {"/S"}, prefix_->path()));
    ASSERT_EQ(installed.status, 0) << installed.err;
    ASSERT_TRUE(prefix_->sessionEnds(60s));
    const std::filesystem::path user = userFolder(*prefix_);
    const std::filesystem::path folder = user / "AppData/Local/Programs/Glimmerthief";
    for (const char* file : {"glimmerthief.exe", "LICENSE.txt", "README.txt", "uninstall.exe"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
    const std::filesystem::path entry = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Glimmerthief.lnk";
    EXPECT_TRUE(std::filesystem::is_regular_file(entry));
    EXPECT_NE(readFile(prefix_->path() + "/user.reg").find("Uninstall\\\\Glimmerthief]"), std::string::npos);

    const std::string window = startGame((folder / "glimmerthief.exe").string());
    ASSERT_FALSE(window.empty()) << readFile(folder_.file("err"));
    EXPECT_EQ(windowTitle(window), "Glimmerthief\n");
    closeAndExpectAllGone(window);

    const ProcessOutcome removed = runProcess(underWine((folder / "uninstall.exe").string(), {"/S"}, prefix_->path()));
    ASSERT_EQ(removed.status, 0) << removed.err;
    // The uninstaller runs on from a copy of itself in the temporary folder,
    // which it marks to go at the next restart: a restart of the prefix.
    ASSERT_TRUE(prefix_->sessionEnds(60s));
    ASSERT_EQ(runProcess(underWine("wineboot", {"--restart"}, prefix_->path())).status, 0);
    ASSERT_TRUE(prefix_->sessionEnds(60s));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(readFile(prefix_->path() + "/user.reg").find("Uninstall\\\\Glimmerthief]"), std::string::npos);
    const std::vector<std::string> after = prefix_->files();
    std::vector<std::string> left;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(left));
    EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace

namespace {

// The resources glimmerthief.exe carries, as windres reads them back: the
// robber icon at every size Windows shows (16 to 256 pixels, 256 written as
// 0), and the version, the same as the Linux command says.
TEST(WindowsProgram, CarriesTheRobberIconAtEverySizeAndTheVersion) {
    const auto resources =
        commandOutput({"x86_64-w64-mingw32-windres", "-i", windowsProgram("glimmerthief"), "-O", "rc"});
    ASSERT_TRUE(resources.has_value());
    std::vector<std::string> sizes;
    const std::regex element("\"\\\\([0-7]{3})\\\\([0-7]{3})\\\\000\\\\000\", 1, 32,");
    for (std::sregex_iterator it(resources->begin(), resources->end(), element), end; it != end; ++it)
        sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    // Octal: 16, 24, 32, 48, 64, 128 and 256 (as 0).
    EXPECT_EQ(sizes,
              (std::vector<std::string>{"020x020", "030x030", "040x040", "060x060", "100x100", "200x200", "000x000"}));
    const ProcessOutcome linux = runProgram(programPath("glimmerthief"), {"--version"});
    ASSERT_EQ(linux.status, 0);
    // "glimmerthief 1.2.3\n": the words after the name, without the line end.
    const std::string version = linux.out.substr(13, linux.out.size() - 14);
    for (const std::string& value : std::vector<std::string>{
             "VALUE \"ProductName\", \"Glimmerthief\"", "VALUE \"OriginalFilename\", \"glimmerthief.exe\"",
             "VALUE \"FileVersion\", \"" + version + "\"", "VALUE \"ProductVersion\", \"" + version + "\""})
        EXPECT_NE(resources->find(value), std::string::npos) << value;
}

}  // namespace
