#include "host/round_ending.h"

#include "levels/level_table.h"

std::optional<RoundEnding> lastRoundEnding(const ConsoleMemory& console) {
    const std::optional<RecordedEnding> recorded = readEnding(console);
    if (!recorded || recorded->count == 0 || recorded->message.empty()) return std::nullopt;
    return RoundEnding{recorded->count, levelPlayedBy(recorded->program).value_or(0), recorded->message, recorded->won};
}
