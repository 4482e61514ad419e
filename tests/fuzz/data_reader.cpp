// The constant-data reader over random lines. Each input is split at line
// feeds into lines numbered 10, 20, ...; its first two bytes are the line to
// seek. The reader's pure part is fuzzed: a run-time error here is an error
// number, so a clean error and a crash stay apart.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) return 0;
    const auto seek = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    const std::string text(reinterpret_cast<const char*>(bytes + 2), size - 2);
    std::vector<DataLine> lines;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(
            {static_cast<std::uint16_t>(10 * (lines.size() + 1)), std::string_view(text).substr(at, end - at)});
        at = end + 1;
    }

    DataPosition position = dataLinePosition(lines, seek);
    std::size_t first = 0;
    while (first < lines.size() && lines[first].number < seek) ++first;
    if (position.line != first || position.offset != 0) std::abort();

    // Every number read moves past at least one byte or one line end.
    const std::size_t mostReads = text.size() + lines.size() + 1;
    for (std::size_t reads = 0;; ++reads) {
        if (reads > mostReads) std::abort();
        const DataPosition before = position;
        const DataRead read = readDataNumber(lines, position);
        if (read.error) {
            const RunTimeError error = *read.error;
            if (error != RunTimeError::SyntaxError && error != RunTimeError::OutOfData &&
                error != RunTimeError::Overflow) {
                std::abort();
            }
            if ((error == RunTimeError::OutOfData) != (before.line >= lines.size())) std::abort();
            if (position.line != before.line || position.offset != before.offset) std::abort();
            break;
        }
        if (!std::isfinite(read.value)) std::abort();
        if (position.line > lines.size()) std::abort();
        if (position.line == before.line &&
            (position.offset <= before.offset || position.offset > lines[position.line].text.size())) {
            std::abort();
        }
        if (position.line != before.line && (position.line != before.line + 1 || position.offset != 0)) std::abort();
    }
    return 0;
}
