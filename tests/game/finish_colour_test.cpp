// The finish screen leaves the text colour at 7 when the program ends. The
// colour is the program's own, so it is read in the dying program itself.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "levels/levels.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "support/console_run.h"

namespace {

void reportColourAtExit() {
    std::string line = "last colour " + std::to_string(textColour()) + "\n";
    ssize_t written = write(2, line.data(), line.size());
    (void)written;
}

// Level 4 as level 3 starts it: on a graphics screen, which its end keeps.
[[noreturn]] void finishOnAParentsPicture() {
    const HostConsole console = freshConsole(DisplayMode::Graphics);
    becomeProgramOn(console);
    char name[] = "finish";
    char* argv[] = {name, nullptr};
    startProgram({"GLT4    ", {}}, 1, argv);
    setGraphicsMode();
    setTextColour(12);
    std::atexit(reportColourAtExit);
    showFinishScreen();
}

}  // namespace

TEST(FinishScreen, EndsWithTextColourSeven) {
    EXPECT_EXIT(finishOnAParentsPicture(), ::testing::ExitedWithCode(0), "last colour 7\n");
}
