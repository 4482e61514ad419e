// The window's kept state as text: what is read back, and what is not.
#include <gtest/gtest.h>

#include "window/window_state.h"

namespace {

TEST(WindowState, ReadsBackWhatItWritesAndNothingElse) {
    // The first place has a negative coordinate and the second no position at all, so both forms
    // must survive the round trip, with either value of the last field.
    for (const WindowPlace& place : {WindowPlace{800, 600, 100, -20, false}, WindowPlace{320, 240, {}, {}, true}}) {
        const ReadState read = parseWindowState(windowStateText(place));
        ASSERT_TRUE(read.place) << windowStateText(place);
        EXPECT_EQ(*read.place, place);
    }
    struct Case {
        const char* text;
        int badLine;
    };
    const Case cases[] = {
        {"", 1},
        {"glimmerthief window 2\nsize = 800x600\nfullscreen = no\n", 1},
        {"glimmerthief window 1\nfullscreen = no\n", 3},
        {"glimmerthief window 1\nsize = 800x600\n", 3},
        {"glimmerthief window 1\nsize = 800x600\nsize = 640x480\nfullscreen = no\n", 3},
        {"glimmerthief window 1\nsize = 0x600\nfullscreen = no\n", 2},
        {"glimmerthief window 1\nsize = 40000x600\nfullscreen = no\n", 2},
        {"glimmerthief window 1\nsize = 800x600x2\nfullscreen = no\n", 2},
        {"glimmerthief window 1\nsize = +800x600\nfullscreen = no\n", 2},
        {"glimmerthief window 1\nsize = 800x600\nposition = 1,\nfullscreen = no\n", 3},
        {"glimmerthief window 1\nsize = 800x600\nfullscreen = no\n\n", 4},
        {"glimmerthief window 1\nsize=800x600\nfullscreen = no\n", 2},
    };
    for (const Case& c : cases) {
        const ReadState read = parseWindowState(c.text);
        EXPECT_FALSE(read.place) << c.text;
        EXPECT_EQ(read.badLine, c.badLine) << c.text;
    }
}

}  // namespace
