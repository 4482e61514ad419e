// Where the player's files are.
#include <gtest/gtest.h>

#include "host/player_files.h"

namespace {

TEST(PlayerFiles, LiveInTheConfigFolderOfAnAbsoluteXdgConfigHomeOrHome) {
    EXPECT_EQ(configFolder("/x/config", "/home/p"), "/x/config");
    EXPECT_EQ(configFolder(nullptr, "/home/p"), "/home/p/.config");
    EXPECT_EQ(configFolder("config", "/home/p"), "/home/p/.config");
    EXPECT_EQ(configFolder("", "/home/p"), "/home/p/.config");
    EXPECT_EQ(configFolder("/x/config", "."), "/x/config");
    for (const char* home : {".", "home/p", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(configFolder(nullptr, home), std::nullopt) << (home == nullptr ? "none" : home);
        EXPECT_EQ(configFolder("config", home), std::nullopt) << (home == nullptr ? "none" : home);
    }
}

}  // namespace
