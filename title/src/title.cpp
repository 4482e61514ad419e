#include "title/title.h"

#include <array>
#include <string_view>

#include "platform/screen.h"
#include "platform/system.h"

namespace {

constexpr std::string_view makerLine = "Marrowgate Presents:";
constexpr std::string_view gameName = "Glimmerthief";

constexpr int makerRow = 10;
constexpr int makerColumn = 7;
constexpr int nameRow = 12;
constexpr int nameColumn = 10;

constexpr int blue = 1;
constexpr int green = 2;

// One text, wrapped over four rows by printText at the right edge.
constexpr std::string_view description =
    "Glimmerthief is 2D game, you are robber and you must collect all diamonds and run away "
    "through the window. Ther are obstacles that you can't see because it is dark so you "
    "will have to avoid them. But if you hit one you will start the game all over.";
static_assert(description.size() == 248);

// Each printText ends its line, so an empty text leaves an empty row.
constexpr auto creditTexts = std::to_array<std::string_view>({
    gameName,
    "",
    description,
    "All in-game music is home made. Please do not use it for your needs!",
    "This game was made in 2009 with a simple programming language!",
    "",
    "Special thanks to the people of the Lantern Hill coding forum!",
    "",
    "To continue press SpaceBar",
});

}  // namespace

void showTitle() {
    setTextWidth(40);
    // The maker's line keeps whatever colour is in force: light grey in a fresh program.
    locateCursor(makerRow, makerColumn);
    printText(makerLine);

    locateCursor(nameRow, nameColumn);
    setTextColour(blue);
    printText(gameName);

    locateCursor(nameRow, nameColumn);
    pauseSeconds(1);
    setTextColour(green);
    printText(gameName);

    pauseSeconds(1);
    locateCursor(nameRow, nameColumn);
    setTextColour(blue);
    printText(gameName);

    pauseSeconds(2);
    showCredits();
}

void showCredits() {
    // The credits stay in the last colour the title set.
    setTextWidth(80);
    for (std::string_view text : creditTexts) printText(text);
    // Keys typed during the title are still waiting: a space among them ends this at once.
    while (pollKey() != " ") {}
}

void runIntro(int argc, char** argv) {
    startProgram({"Intro   ", {}}, argc, argv);
    showTitle();
    endProgram();
}
