// The README and the web page's help say what the tables hold: every option,
// setting and window key, and the houses, with no row left out or added.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/typing.h"
#include "levels/level_table.h"
#include "support/files.h"

namespace {

const std::string readme = readFile(GLT_SOURCE_DIR "/README.md");

// The lines of the text after the line `first`, up to the line `last`, code
// marks (`) taken out: what a table or a block of the README says.
std::vector<std::string> linesAfter(const std::string& text, const std::string& first, const std::string& last) {
    std::vector<std::string> lines;
    std::size_t at = text.find("\n" + first + "\n");
    if (at == std::string::npos) return lines;
    for (at += first.size() + 2; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (line == last) break;
        std::erase(line, '`');
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The Options table and the settings example, a row for each option; the
// synopses of the command and of the driver.
TEST(Readme, ListsEveryComfortOptionAndSettingAsTheTableDoes) {
    std::vector<std::string> rows;
    std::vector<std::string> settings;
    for (const ComfortOption& option : comfortOptions) {
        const std::string setting = std::string(option.name) + " = " + std::string(option.onValue);
        rows.push_back("| " + std::string(option.onWord) + " (" + setting + ") | " + std::string(option.description) +
                       " |");
        settings.push_back(setting + "  # " + std::string(option.onValue) + " or " + std::string(option.offValue));
    }
    EXPECT_EQ(linesAfter(readme, "| Option | What it does |\n|---|---|", ""), rows);
    std::vector<std::string> block = linesAfter(readme, "# ~/.config/glimmerthief/settings", "```");
    for (std::string& line : block) {
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos && comment > 0)
            line = line.substr(0, line.find_last_not_of(' ', comment - 1) + 1) + "  " + line.substr(comment);
    }
    EXPECT_EQ(block, settings);
    for (const std::string& synopsis : {"\nglimmerthief [--house N] [--fullscreen] " + optionsSynopsis() + "\n",
                                        "\nglt-console [--graphics] " + optionsSynopsis(true) + " [--stdin FILE]"})
        EXPECT_NE(readme.find(synopsis), std::string::npos) << synopsis;
}

TEST(Readme, ListsEveryWindowKeyAndNamesTheHousesAsTheTablesDo) {
    const std::vector<std::string> controls = linesAfter(readme, "| Key | What it does |", "");
    for (const WindowKey& key : windowKeys) {
        const std::string row = "| " + std::string(key.name) + " | " + std::string(key.description) + " |";
        EXPECT_EQ(std::count(controls.begin(), controls.end(), row), 1) << row;
    }
    for (const std::string& houses :
         {"`" + std::string(levelTable.front().program) + "` to `" + std::string(levelTable.back().program) + "`",
          "starts at house N (1 to " + std::to_string(levelCount) + ")"})
        EXPECT_NE(readme.find(houses), std::string::npos) << houses;
}

// The page's line of keys names those of the window's keys it has, in the
// page's words, and no other.
TEST(PageHelp, NamesTheWindowKeysThePageHasAndNoOther) {
    const std::string shell = readFile(GLT_SOURCE_DIR "/web/shell.html");
    const std::size_t start = shell.find("id=\"keys-help\">");
    ASSERT_NE(start, std::string::npos);
    std::string help = shell.substr(start, shell.find("</span>", start) - start);
    std::replace(help.begin(), help.end(), '\n', ' ');
    for (std::size_t blanks = help.find("  "); blanks != std::string::npos; blanks = help.find("  "))
        help.erase(blanks, 1);
    for (const WindowKey& key : windowKeys) {
        if (key.onThePage.empty()) {
            EXPECT_EQ(help.find(key.name), std::string::npos) << key.name << " in " << help;
        } else {
            EXPECT_NE(help.find(std::string(key.name) + " " + std::string(key.onThePage)), std::string::npos)
                << key.name << " not in " << help;
        }
    }
}

}  // namespace
