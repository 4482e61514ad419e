// glt-window in a real X server against what a program of its chain may do
// to the console.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "support/display.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

class WindowFaultTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        missing_ = missingTools();
        if (!missing_.empty()) return;
        server_ = std::make_unique<VirtualDisplay>();
        if (!server_->name().empty()) setenv("DISPLAY", server_->name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << "needs " << missing_ << " (scripts/packages.sh installs them)";
        ASSERT_FALSE(server_->name().empty()) << server_->error();
    }

    // The window with the program, its home the test's folder; the id of
    // its window, empty when none appeared.
    std::string startWindow(const std::vector<std::string>& program) {
        std::vector<std::string> arguments{programPath("glt-window")};
        arguments.insert(arguments.end(), program.begin(), program.end());
        ProcessSetup setup = windowSetup(arguments, {"HOME=" + folder_.path(), "XDG_CONFIG_HOME"});
        setup.errorFile = folder_.file("err");
        window_.emplace(startProcess(setup));
        return findWindow();
    }
    // Whether the picture's centre shows the colour within a few seconds.
    bool showsColour(const std::string& window, int colour) {
        return waitUntil(
            [&] {
                const auto picture = screenshot(window, folder_.file("shot.png"));
                return picture && picture->at(picture->width / 2, picture->height / 2) == paletteColour(colour);
            },
            3000ms);
    }

    static inline std::unique_ptr<VirtualDisplay> server_;
    static inline std::string missing_;
    TempFolder folder_;
    std::optional<Process> window_;
};

// A program of the chain that sets the flag that ends the chain and clears it
// 2 ms later ends nothing of the window's: the screen it draws next is shown
// (the window's wait for changes used to end on the flag, and the picture
// froze until the next input event). Five such blips, each a new screen.
TEST_F(WindowFaultTest, AShutdownFlagSetAndClearedByAProgramLeavesThePictureFollowingTheScreen) {
    const std::string window = startWindow({testProgramPath("window-blip")});
    ASSERT_FALSE(window.empty()) << readFile(folder_.file("err"));
    ASSERT_TRUE(showsColour(window, 1));
    const pid_t program = window_->child();
    ASSERT_NE(program, 0);
    for (int colour = 2; colour <= 6; ++colour) {
        SCOPED_TRACE(colour);
        ASSERT_EQ(kill(program, SIGUSR1), 0);
        ASSERT_TRUE(showsColour(window, colour));
    }
    window_->signal(SIGTERM);
    EXPECT_EQ(window_->wait(5000ms), 0) << readFile(folder_.file("err"));
}

}  // namespace
