// Ring entries of any two bytes, pushed through the key ring of a console and
// translated by the key table: each comes out once, in order, and its key text
// is at most two bytes, two only for an extended key (code 0, scan code).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/key_table.h"
#include "platform/keyboard.h"
#include "support/console_run.h"

namespace {

ConsoleMemory* ringConsole() {
    static const HostConsole console = freshConsole();
    return &console.memory();
}

void checkText(KeyEntry entry) {
    const bool extended = entry.character == 0 || (entry.character == 0xE0 && entry.scan != 0);
    const std::optional<KeyText> text = translateKey(entry);
    if (!text) {
        if (!extended) std::abort();
        return;
    }
    if (extended) {
        if (text->size() != 2 || text->view()[0] != '\0' || static_cast<std::uint8_t>(text->view()[1]) != entry.scan) {
            std::abort();
        }
    } else if (text->size() != 1 || static_cast<std::uint8_t>(text->view()[0]) != entry.character) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ConsoleMemory& memory = *ringConsole();
    std::vector<KeyEntry> pushed;
    std::size_t taken = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const KeyEntry entry{bytes[i], bytes[i + 1]};
        const bool room = keysWaiting(memory).value_or(99) < keyRingCapacity;
        if (pushKey(memory, entry) != room) std::abort();
        if (room) pushed.push_back(entry);
        // A scan code's low bit decides when the consumer catches up.
        if (entry.scan & 1) {
            KeyEntry key;
            while (popKey(memory, key) == PopResult::Key) {
                if (taken >= pushed.size() || key != pushed[taken++]) std::abort();
                checkText(key);
            }
        }
    }
    KeyEntry key;
    PopResult result;
    while ((result = popKey(memory, key)) == PopResult::Key) {
        if (taken >= pushed.size() || key != pushed[taken++]) std::abort();
        checkText(key);
    }
    if (result != PopResult::Empty || taken != pushed.size()) std::abort();
    return 0;
}
