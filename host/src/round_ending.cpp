/*
 * Turns the ending a program left in the console's memory into words for the player: what
 * happened, a title and how to play again. A record counts only with a count above 0 and a
 * message, and gameEnd falls back on the exit status when no such record fits.
 */
#include "host/round_ending.h"

#include "host/console_owner.h"
#include "host/options.h"
#include "levels/level_table.h"

namespace {

std::string titleTelling(int house, const std::string& line) { return houseTitle(house) + " - " + line; }

std::optional<RoundEnding> roundEndingOf(const std::optional<RecordedEnding>& recorded) {
    // A recorded program that levelPlayedBy finds no level for gives house 0.
    if (!recorded || recorded->count == 0 || recorded->message.empty()) return std::nullopt;
    return RoundEnding{recorded->count, levelPlayedBy(recorded->program).value_or(0), recorded->message, recorded->won};
}

}  // namespace

std::optional<RoundEnding> lastRoundEnding(const ConsoleMemory& console) { return roundEndingOf(readEnding(console)); }

std::string endingLine(const RoundEnding& ending) {
    return ending.won ? ending.message + " The game is won." : ending.message;
}

std::string endingTitle(const RoundEnding& ending) { return titleTelling(ending.house, endingLine(ending)); }

std::string playAgainLine(bool escCloses) {
    return escCloses ? "Press Space to play again, Esc to close" : "Press Space to play again";
}

GameEnd gameEnd(const ConsoleMemory& console, int status, bool escCloses) {
    const std::optional<RecordedEnding> recorded = readEnding(console);
    const std::optional<RoundEnding> last = roundEndingOf(recorded);
    GameEnd end;
    // A record from another program than the innermost one does not tell how this game ended. When
    // last is set, recorded is set too.
    if (last && recorded->program == innermostProgram(console)) {
        end.how = endingLine(*last);
        end.title = titleTelling(last->house, end.how);
    } else {
        end.how = status == 0 ? "The game has ended." : "The game ended with status " + std::to_string(status) + ".";
        end.title = titleTelling(0, end.how);
    }
    end.next = playAgainLine(escCloses);
    return end;
}
