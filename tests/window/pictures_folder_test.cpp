// How the window reads the pictures folder from the folder settings file:
// only "$HOME/..." and absolute folders, nothing a shell would expand or run.
#include <gtest/gtest.h>

#include "window/screenshot.h"

namespace {

TEST(PicturesFolderSettings, OnlyTheHomeFolderOrAnAbsoluteOneIsTaken) {
    struct Case {
        const char* text;
        std::optional<std::string> folder;
    };
    const std::vector<Case> cases = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n\tXDG_PICTURES_DIR = \"/srv/shots\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n", "/home/p/a \"b\" \\c"},
        {"XDG_PICTURES_DIR=\"$HOME/One\"\nXDG_PICTURES_DIR=\"$HOME/Two\"\n", "/home/p/Two"},
        // The home folder itself is how the file turns a folder off.
        {"XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        // Nothing but $HOME is expanded, and a relative folder means nothing.
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)/x\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEX/x\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"${HOME}/x\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", std::nullopt},
        {"XDG_PICTURES_DIRS=\"/x\"\nMY_XDG_PICTURES_DIR=\"/y\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/p"), c.folder);
    }
}

}  // namespace
