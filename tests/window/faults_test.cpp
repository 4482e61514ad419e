// glt-window in a real X server against what a program of its chain may do
// to the console.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/display.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

// A program of the chain that sets the flag that ends the chain and clears it
// 2 ms later ends nothing of the window's: the screen it draws next is shown
// (the window's wait for changes used to end on the flag, and the picture
// froze until the next input event). Five such blips, each a new screen.
TEST(WindowFaults, AShutdownFlagSetAndClearedByAProgramLeavesThePictureFollowingTheScreen) {
    const std::string missing = missingTools();
    if (!missing.empty()) GTEST_SKIP() << "needs " << missing << " (scripts/packages.sh installs them)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.error();
    setenv("DISPLAY", display.name().c_str(), 1);
    const TempFolder folder;
    ProcessSetup setup = windowSetup({programPath("glt-window"), testProgramPath("window-blip")},
                                     {"HOME=" + folder.path(), "XDG_CONFIG_HOME"});
    setup.errorFile = folder.file("err");
    Process window = startProcess(setup);
    const std::string id = findWindow();
    ASSERT_FALSE(id.empty()) << readFile(folder.file("err"));
    // Whether the picture's centre shows the colour within a few seconds.
    const auto showsColour = [&](int colour) {
        return waitUntil(
            [&] {
                const auto picture = screenshot(id, folder.file("shot.png"));
                return picture && picture->at(picture->width / 2, picture->height / 2) == paletteColour(colour);
            },
            20000ms);
    };
    ASSERT_TRUE(showsColour(1));
    const pid_t program = window.child();
    ASSERT_NE(program, 0);
    for (int colour = 2; colour <= 6; ++colour) {
        SCOPED_TRACE(colour);
        ASSERT_EQ(kill(program, SIGUSR1), 0);
        ASSERT_TRUE(showsColour(colour));
    }
    window.signal(SIGTERM);
    EXPECT_EQ(window.wait(5000ms), 0) << readFile(folder.file("err"));
}

}  // namespace
