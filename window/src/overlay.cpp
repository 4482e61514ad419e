/*
 * Lays out message paragraphs as centred lines in a dark band and paints them over a finished
 * picture. layOutOverlay works out scale, wrapped lines and band from the picture's size;
 * drawOverlay then needs that result together with the same overlay. Drawing is limited to the
 * given area, so a part of the picture can be redone alone. It darkens the pixels already on the
 * canvas, so the picture must be drawn there afresh before each call, or it gets darker every
 * time.
 */
#include "window/overlay.h"

#include <algorithm>
#include <utility>

#include "platform/font.h"

namespace {

constexpr int smallestWidth = 320;
constexpr int smallestHeight = 240;
constexpr std::uint32_t textColour = 0xFFFFFFu;

// Behind the text a quarter of the picture's light is left, elsewhere on the
// dimmed picture half.
constexpr std::uint32_t quarter(std::uint32_t p) { return (p >> 2) & 0x3F3F3Fu; }
// The shift pushes each channel's lowest bit into the channel below; the mask clears it, so
// 0xFF8040 becomes 0x7F4020.
constexpr std::uint32_t half(std::uint32_t p) { return (p >> 1) & 0x7F7F7Fu; }

// A paragraph in lines of at most `columns` characters, broken at blanks
// (a word longer than a line is broken where the line ends).
void wrap(const std::string& paragraph, std::size_t columns, std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        if (paragraph[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
        std::string word = paragraph.substr(at, end - at);
        at = end;
        // The 1 is the joining blank: with 10 columns, "hello" and "world" need 11, so "hello"
        // goes out alone.
        if (!line.empty() && line.size() + 1 + word.size() > columns) lines.push_back(std::exchange(line, {}));
        // A word this long has just pushed out any pending line, so its pieces follow in order.
        // columns must be at least 1, or the word would never shrink.
        while (word.size() > columns) {
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace

OverlayLayout layOutOverlay(const Overlay& overlay, int width, int height) {
    OverlayLayout layout;
    // How often 320 x 240 fits whole: 1280 x 720 gives min(4, 3) = 3. Smaller pictures still get
    // 1.
    const int s = std::max(1, std::min(width / smallestWidth, height / smallestHeight));
    layout.scale = s;
    layout.lineHeight = 10 * s;  // the glyph's 8 rows, then 2
    // Half a glyph's width free at each side.
    const auto columns = static_cast<std::size_t>(std::max(1, (width - glyphSize * s) / (glyphSize * s)));
    for (const std::string& paragraph : overlay.paragraphs) {
        // An empty line parts two paragraphs.
        if (!layout.lines.empty()) layout.lines.emplace_back();
        wrap(paragraph, columns, layout.lines);
    }
    // 3 rows of the glyph's size above the first line and below the last.
    const int fits = std::max(0, (height - 4 * s) / layout.lineHeight);
    // Lines that don't fit are dropped from the end: at 320 x 240, (240 - 4) / 10 keeps 23.
    if (static_cast<int>(layout.lines.size()) > fits) layout.lines.resize(static_cast<std::size_t>(fits));
    if (layout.lines.empty() || overlay.place == Overlay::Place::None) return {};
    const int bandHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight + 4 * s;
    const int bandTop = overlay.place == Overlay::Place::LowerEdge ? height - bandHeight : (height - bandHeight) / 2;
    layout.band = {0, bandTop, width, bandHeight};
    // Of the 4 extra rows 3 lie above the text; the last one joins the 2 blank rows ending the
    // last line, which makes 3 below as well.
    layout.top = bandTop + 3 * s;
    return layout;
}

void drawOverlay(const Overlay& overlay, const OverlayLayout& layout, Area area, Canvas canvas) {
    const bool dimAll = overlay.place == Overlay::Place::Middle;
    if (layout.lines.empty() && !dimAll) return;
    const int s = layout.scale;
    const int glyphWidth = glyphSize * s;
    const Area band = layout.band;
    // In the middle placing every row of the area is dimmed, even with no lines; otherwise only
    // rows the band shares with the area are touched.
    const int firstRow = dimAll ? area.y : std::max(area.y, band.y);
    const int lastRow = dimAll ? area.y + area.height : std::min(area.y + area.height, band.y + band.height);
    for (int y = firstRow; y < lastRow; ++y) {
        // Shifted back by x0 so that row[x] takes the picture's own column numbers.
        std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y - canvas.y0) * canvas.pitch - canvas.x0;
        const bool inBand = y >= band.y && y < band.y + band.height;
        for (int x = area.x; x < area.x + area.width; ++x) row[x] = inBand ? quarter(row[x]) : half(row[x]);
        if (!inBand || y < layout.top) continue;
        const int line = (y - layout.top) / layout.lineHeight;
        const int glyphRow = (y - layout.top) % layout.lineHeight / s;
        if (line >= static_cast<int>(layout.lines.size()) || glyphRow >= glyphSize) continue;
        const std::string& text = layout.lines[static_cast<std::size_t>(line)];
        const int left = (band.width - static_cast<int>(text.size()) * glyphWidth) / 2;
        const int from = std::max(area.x, left);
        const int to = std::min(area.x + area.width, left + static_cast<int>(text.size()) * glyphWidth);
        for (int x = from; x < to; ++x) {
            // Unsigned, so that a byte above 127 doesn't become a negative glyph number.
            const auto character = static_cast<unsigned char>(text[static_cast<std::size_t>((x - left) / glyphWidth)]);
            const int glyphColumn = (x - left) % glyphWidth / s;
            if ((glyph8(character)[static_cast<std::size_t>(glyphRow)] & (0x80u >> glyphColumn)) != 0)
                row[x] = textColour;
        }
    }
}
