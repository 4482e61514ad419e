// Where the running program lies on Windows: the test binary's own .exe, as
// the system loaded it (GetModuleFileNameW), and its folder.
#include <gtest/gtest.h>

#include "platform/program.h"

namespace {

TEST(ProgramPath, IsTheExeItselfAndItsFolderHoldsIt) {
    const Result<std::string> path = runningProgramPath();
    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(path->ends_with("\\platform_system_pure_tests.exe")) << *path;
    EXPECT_EQ(path->substr(1, 2), ":\\") << *path;
    const Result<std::string> folder = runningProgramFolder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder + "\\platform_system_pure_tests.exe", *path);
}

}  // namespace
