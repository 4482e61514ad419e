// The window's title: the house being played, and a house whose program
// cannot start.
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/install.h"
#include "support/level_walks.h"
#include "window_fixture.h"

using namespace std::chrono_literals;

namespace {

// The title names the house while it plays, and nothing else changes.
TEST_F(WindowTest, TheTitleNamesTheHouseBeingPlayed) {
    ASSERT_GT(startWindow({programPath("GLT1")}), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    // The intro first, then house 1 once it has ended, then house 2 once house 1 is won.
    EXPECT_TRUE(titleBecomes("Glimmerthief"));
    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    EXPECT_TRUE(titleBecomes("Glimmerthief - house 1"));
    ASSERT_TRUE(pressKeys(windowId_, keyNames(winningWalk(level1))));
    EXPECT_TRUE(titleBecomes("Glimmerthief - house 2")) << title();
    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
}

// An install that lacks GLT2: winning house 1 cannot start it. The window
// says so in its title while it lasts, standard error gets one line, the
// processor stays idle while house 1 waits to try again, and a close still
// ends everything.
TEST_F(WindowTest, AHouseThatCannotStartIsSaidOnceAndTheProcessorStaysIdle) {
    if (!installsUnderAPrefix()) GTEST_SKIP() << absoluteInstall;
    const std::string prefix = folder_.file("prefix");
    ASSERT_EQ(installUnder(prefix), "");
    ASSERT_TRUE(std::filesystem::remove(installedPrograms(prefix) + "GLT2"));
    ASSERT_GT(start({installedCommand(prefix)}, windowEnvironment({"COMSPEC"})), 0);
    windowId_ = findWindow();
    ASSERT_FALSE(windowId_.empty()) << readFile(errors_);
    ASSERT_TRUE(pressKeys(windowId_, "space space space space"));
    ASSERT_TRUE(titleBecomes("Glimmerthief - house 1")) << title();
    std::vector<pid_t> children = childrenOf(window_->pid());
    ASSERT_EQ(children.size(), 1u);
    const pid_t house1 = children.front();
    ASSERT_TRUE(pressKeys(windowId_, keyNames(winningWalk(level1))));

    EXPECT_TRUE(titleBecomes("Glimmerthief - house 1: GLT2 did not start; trying again")) << title();
    const auto busyBefore = processorTimeWithEndedChildren(house1);
    std::this_thread::sleep_for(2s);
    const auto busy = processorTimeWithEndedChildren(house1) - busyBefore;
    std::printf("2 s of failed starts: %lld ms of the processor\n", static_cast<long long>(busy.count()));
    EXPECT_LT(busy, 300ms);
    EXPECT_EQ(readFile(errors_).substr(0, 2000), "COMMAND.COM: GLT2.exe: no such program\n");

    ASSERT_TRUE(closeWindow(windowId_));
    EXPECT_EQ(window_->wait(2000ms), 0);
    EXPECT_TRUE(waitUntil([&] { return processGone(house1); }, 5000ms));
    ASSERT_TRUE(waitUntil([] { return !windowShown(); }, 20000ms));
}

}  // namespace
