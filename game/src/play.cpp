// The play loop: one key, the score line, the robber's cell and one move per
// pass, as fast as the machine runs.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/system.h"

namespace {

constexpr std::string_view escapeKey{"\x1b", 1};
constexpr int floorPicture = static_cast<int>(TileCode::Floor);

bool standsOn(TileCode code) { return cellAt(game.robberX, game.robberY) == codeValue(code); }

bool mayEnter(float column, float row) { return cellAt(column, row) > codeValue(TileCode::Wall); }

[[noreturn]] void endWithMessage(std::initializer_list<std::string_view> texts) {
    clearScreen();
    std::string message;
    for (const std::string_view text : texts) {
        printText(text);
        if (!message.empty()) message += ' ';
        message += text;
    }
    holdMessage(message, RoundResult::Lost);
    endProgram();
}

// With the arrows option: the key texts that walk besides w a s d. The
// cursor keys give code 0 and their scan code (Up 72, Left 75, Right 77,
// Down 80), on the keypad too.
struct WalkingAlias {
    std::string_view key;
    std::string_view walks;
};
constexpr auto walkingAliases = std::to_array<WalkingAlias>({
    {"W", "w"},
    {"A", "a"},
    {"S", "s"},
    {"D", "d"},
    {{"\0H", 2}, "w"},
    {{"\0K", 2}, "a"},
    {{"\0P", 2}, "s"},
    {{"\0M", 2}, "d"},
});

// The key the walking tests see: the polled key, or with the arrows option
// the lower-case letter it stands for. Esc and every other key stay as polled.
// Most passes poll no key, and those never look at the options.
KeyText walkingKey(const KeyText& key) {
    if (key.empty()) return key;
    for (const WalkingAlias& alias : walkingAliases) {
        if (key == alias.key) return playerOptions().arrows ? KeyText(alias.walks) : key;
    }
    return key;
}

}  // namespace

void placeRobber(float startColumn, float startRow) {
    game.robberX = startColumn;
    game.robberY = startRow;
    // The start cell shows floor: putting floor again blanks it, so the
    // robber lands on black and shows exactly.
    const float x = cellSize * game.robberX;
    const float y = cellSize * game.robberY;
    putImage(x, y, game.tileImages[floorPicture], PutMode::ExclusiveOr);
    putImage(x, y, game.tileImages[robberPicture], PutMode::ExclusiveOr);
}

bool runPlayPass(float targetScore, const WinAction& winAction) {
    game.lastKey = pollKey();
    locateCursor(3, 27);
    printText("Score:");
    locateCursor(3, 33);
    printNumber(game.score);

    // The cell he stepped onto in an earlier pass takes effect now.
    if (standsOn(TileCode::Jewel)) {
        game.score = game.score + 10;
        setCell(game.robberX, game.robberY, codeValue(TileCode::Floor));
    }
    // Levels 1 to 3 come back here when the next level has ended, and
    // the pass goes on with the key polled before it started.
    if (standsOn(TileCode::Window) && game.score == targetScore) winAction();
    if (standsOn(TileCode::Window) && game.score < targetScore) endWithMessage({"Next time take all jewelry!"});
    if (standsOn(TileCode::Chair)) {
        endWithMessage({"You hit a chair! The dog is up. You run away!", "Try again!"});
    }

    const float previousX = game.robberX;
    const float previousY = game.robberY;
    const KeyText walk = walkingKey(game.lastKey);
    if (walk == "d" && mayEnter(game.robberX + 1, game.robberY)) game.robberX = game.robberX + 1;
    if (walk == "a" && mayEnter(game.robberX - 1, game.robberY)) game.robberX = game.robberX - 1;
    if (walk == "w" && mayEnter(game.robberX, game.robberY - 1)) game.robberY = game.robberY - 1;
    if (walk == "s" && mayEnter(game.robberX, game.robberY + 1)) game.robberY = game.robberY + 1;
    if (game.robberX != previousX || game.robberY != previousY) {
        putImage(cellSize * game.robberX, cellSize * game.robberY, game.tileImages[robberPicture], PutMode::Copy);
        // Whatever he leaves shows floor, an Entry or a Window included.
        putImage(cellSize * previousX, cellSize * previousY, game.tileImages[floorPicture], PutMode::Copy);
    }
    return game.lastKey != escapeKey;
}

void runPlayLoop(float targetScore, const WinAction& winAction) {
    while (runPlayPass(targetScore, winAction)) {}
}
