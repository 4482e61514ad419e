// The player's text as messages and the window's title show it.
#include <gtest/gtest.h>

#include <string>

#include "platform/shown_text.h"

namespace {

// Each row gives raw bytes and the text they must turn into. A whole, valid UTF-8 sequence that
// shows something passes unchanged; of anything else, each byte becomes \x and two lower-case hex
// digits, so \xc2\xad, valid but invisible, comes out as two escapes.
TEST(ShownText, OnlyWhatShowsAsWrittenIsKept) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // A hex escape in a literal swallows every hex digit after it, so "\x9b" and "31m" are written
    // as two literals; joined, they would read as \x9b31.
    const Case cases[] = {
        {"plain text", "hold = yes", "hold = yes"},
        {"UTF-8 letters and signs", "Bilder \xc3\xa4 \xe2\x82\xac \xf0\x9f\x93\xb7",
         "Bilder \xc3\xa4 \xe2\x82\xac \xf0\x9f\x93\xb7"},
        {"a backslash stays one", "a\\b", "a\\b"},
        {"C0 controls, NUL and DEL", std::string("\x1b[2J\a\0\r\t\x7f", 9), "\\x1b[2J\\x07\\x00\\x0d\\x09\\x7f"},
        {"a C1 control, as UTF-8",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"invisible characters", "\xef\xbb\xbfx\xe2\x80\x8by\xe2\x80\xaez\xc2\xad",
         "\\xef\\xbb\\xbfx\\xe2\\x80\\x8by\\xe2\\x80\\xaez\\xc2\\xad"},
        {"bytes of no character", "\xff\xfe", "\\xff\\xfe"},
        {"a sequence cut short", "a\xe2\x82", "a\\xe2\\x82"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a Latin-1 folder name", "Bilder-\xe4", "Bilder-\\xe4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownText(c.text), c.shown) << c.what;
    }
}

// The limit counts characters as shown, the ellipsis among them. A text that just fits, as ten
// characters do in ten, is returned whole.
TEST(ShownText, ShortenedKeepsItsStartAndMoreOfItsEnd) {
    EXPECT_EQ(shortenedText("short", 10), "short");
    EXPECT_EQ(shortenedText("0123456789", 10), "0123456789");
    // 9 characters of room: 3 from the start, 6 from the end.
    EXPECT_EQ(shortenedText("abcdefghijklmnopqrstuvwxyz", 10), "abc\u2026uvwxyz");
    // A character of several bytes counts as one, an escape as its four.
    EXPECT_EQ(
        shortenedText("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 10),
        "\xc3\xa4\xc3\xa4\xc3\xa4\u2026\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4");
    // Neither end cuts an escape in two: what does not fit whole is left out.
    EXPECT_EQ(shortenedText("ab\x01xxxxxxxxxxxxxxxx\x02yz", 12), "ab\u2026xx\\x02yz");
    // With a limit of 100, 99 characters are left beside the ellipsis: 33 from the start (20 of
    // message, 8 of "/home/p/", 5 d's) and 66 from the end (33 d's and the 33 of the file's name).
    const std::string path = "/home/p/" + std::string(4000, 'd') + "/glimmerthief-20260101-120000.png";
    const std::string shown = shortenedText("screenshot saved to " + path, 100);
    EXPECT_TRUE(shown.starts_with("screenshot saved to /home/p/d")) << shown;
    EXPECT_TRUE(shown.ends_with("d/glimmerthief-20260101-120000.png")) << shown;
    // size() counts bytes: 99 ASCII characters and the three bytes of the ellipsis make 102.
    EXPECT_EQ(shown.size(), 99u + std::string("\u2026").size());
}

}  // namespace
