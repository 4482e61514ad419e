#include "window/scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

// p and q blended, q weighing w/256; red and blue move together.
inline std::uint32_t blend(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t keep = 256 - w;
    // The weights add up to 256, so a channel reaches at most 255 * 256 and never spills into the
    // next one kept. With w = 128, 0 and 255 give 127.
    const std::uint32_t redBlue = (((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((p & 0x00FF00u) * keep + (q & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return redBlue | green;
}

bool sameTap(const Tap& a, const Tap& b) { return a.first == b.first && a.second == b.second && a.weight == b.weight; }

// One row of the screen stretched to columns [x, x + width) of the picture.
void stretchRow(const Scaler& scaler, const std::uint32_t* row, int x, int width, std::uint32_t* out) {
    const Tap* tap = scaler.columns.data() + x;
    for (int i = 0; i < width; ++i, ++tap) {
        const std::uint32_t p = row[tap->first];
        out[i] = tap->weight == 0 ? p : blend(p, row[tap->second], tap->weight);
    }
}

// The range of picture pixels along one axis whose taps reach [low, high].
std::pair<int, int> reach(const std::vector<Tap>& taps, int low, int high) {
    int first = 0;
    const int size = static_cast<int>(taps.size());
    while (first < size && taps[static_cast<std::size_t>(first)].second < low) ++first;
    // Taps never step back along the axis, so trimming both ends is enough. When none reaches the
    // range, last ends at first - 1 and the length comes out as 0.
    int last = size - 1;
    while (last >= first && taps[static_cast<std::size_t>(last)].first > high) --last;
    return {first, last};
}

}  // namespace

Area fourByThree(int width, int height) {
    // The full width is tried first: 1000x600 would need a height of 750, so the height decides
    // and the picture is 800x600 at x = 100.
    int w = width;
    int h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = height * 4 / 3;
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

Block wholeBlock(FrameSize frame, int width, int height) {
    // The 4:3 shape asks for 4 * frame.height * w == 3 * frame.width * h of a
    // block w x h. Its height is the nearest whole number to what its width
    // asks when |4Hh - 3Ww| <= 2H; its width the nearest to what its height
    // asks when |3Ww - 4Hh| <= 1.5W.
    const std::int64_t tall = 4 * static_cast<std::int64_t>(frame.height);
    const std::int64_t wide = 3 * static_cast<std::int64_t>(frame.width);
    Block best;
    std::int64_t bestArea = 0;
    std::int64_t bestMiss = 0;
    if (frame.width <= 0 || frame.height <= 0) return best;
    for (int w = 1; w <= width / frame.width; ++w) {
        for (int h = 1; h <= height / frame.height; ++h) {
            const std::int64_t miss = std::abs(tall * h - wide * w);
            if (miss > 2 * static_cast<std::int64_t>(frame.height) && 2 * miss > wide) continue;
            const std::int64_t area = static_cast<std::int64_t>(w) * h;
            // At the same size, the shape nearer 4:3.
            if (area > bestArea || (area == bestArea && miss < bestMiss)) {
                best = {w, h};
                bestArea = area;
                bestMiss = miss;
            }
        }
    }
    return best;
}

Block fourByThreeBlock(FrameSize frame) {
    const int across = 4 * frame.height;
    const int down = 3 * frame.width;
    const int common = std::gcd(across, down);
    return {across / common, down / common};
}

std::vector<Tap> axisTaps(int source, int factor, int size) {
    // Pixel i of the stretch samples the enlarged line at (i + 0.5) * M / size - 0.5,
    // M = source * factor, between its pixels a and a + 1; those are screen
    // pixels a / factor and (a + 1) / factor, the same one except where two
    // enlarged pixels meet.
    const std::int64_t enlarged = static_cast<std::int64_t>(source) * factor;
    // Position and scale are both doubled, which turns the halves in the formula into whole
    // numbers.
    const std::int64_t scale = 2 * static_cast<std::int64_t>(size);
    std::vector<Tap> taps(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        // The first sample can fall before the first pixel's centre, hence the 0. For source 2,
        // factor 2, size 5 the scale is 10: i = 0 gives -1, so 0; i = 2 gives 15, thus a = 1, b =
        // 2, screen pixels 0 and 1 at weight 128, an even mix.
        const std::int64_t position = std::max<std::int64_t>(0, (2 * i + 1) * enlarged - size);
        const std::int64_t a = position / scale;
        // The last enlarged pixel has no neighbour; b stays on it, which keeps second below
        // source.
        const std::int64_t b = std::min(a + 1, enlarged - 1);
        auto first = static_cast<std::uint16_t>(a / factor);
        auto second = static_cast<std::uint16_t>(b / factor);
        auto weight = static_cast<std::uint16_t>(first == second ? 0 : ((position % scale) * 256 + scale / 2) / scale);
        // Rounding can reach 256, the whole of second. Both extremes become one pixel with weight
        // 0, which spares the blend.
        if (weight == 256) first = second;
        if (weight == 0 || weight == 256) {
            second = first;
            weight = 0;
        }
        taps[static_cast<std::size_t>(i)] = {first, second, weight};
    }
    return taps;
}

void fitScaler(Scaler& scaler, FrameSize frame, int width, int height) {
    // A picture smaller than the frame still gets 1. A 320x200 frame in 960x720 gets min(3, 3) =
    // 3, and the taps make up the rest of the height.
    const int factor = std::max(1, std::min(width / frame.width, height / frame.height));
    scaler.frame = frame;
    scaler.width = width;
    scaler.height = height;
    scaler.columns = axisTaps(frame.width, factor, width);
    scaler.rows = axisTaps(frame.height, factor, height);
    for (auto& line : scaler.lines) line.resize(static_cast<std::size_t>(width));
}

void blockScaler(Scaler& scaler, FrameSize frame, Block block) {
    scaler.frame = frame;
    scaler.width = frame.width * block.width;
    scaler.height = frame.height * block.height;
    scaler.columns = axisTaps(frame.width, block.width, scaler.width);
    scaler.rows = axisTaps(frame.height, block.height, scaler.height);
    for (auto& line : scaler.lines) line.resize(static_cast<std::size_t>(scaler.width));
}

Area pictureAreaOf(const Scaler& scaler, Area changed) {
    if (changed.empty()) return {};
    auto [left, right] = reach(scaler.columns, changed.x, changed.x + changed.width - 1);
    auto [top, bottom] = reach(scaler.rows, changed.y, changed.y + changed.height - 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

void drawPicture(Scaler& scaler, std::span<const std::uint32_t> screen, Area picture, Canvas canvas) {
    if (picture.empty()) return;
    const std::size_t stride = static_cast<std::size_t>(scaler.frame.width);
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * sizeof(std::uint32_t);
    // A screen row stretched over the columns drawn, each row once: rows
    // come in order, so the last two are all that is ever asked again.
    std::array<int, 2> lineRows{-1, -1};
    // Both slots start unused in each call, as the buffers may still hold other columns or an
    // older screen.
    std::size_t older = 0;
    auto line = [&](int row) -> const std::uint32_t* {
        for (std::size_t slot = 0; slot < 2; ++slot) {
            if (lineRows[slot] == row) return scaler.lines[slot].data();
        }
        const std::size_t slot = older;
        // The slot just filled is now the newer one, so fetching tap.second does not overwrite the
        // line that upper points to.
        older = 1 - older;
        stretchRow(scaler, screen.data() + static_cast<std::size_t>(row) * stride, picture.x, picture.width,
                   scaler.lines[slot].data());
        lineRows[slot] = row;
        return scaler.lines[slot].data();
    };
    const std::uint32_t* previous = nullptr;
    for (int y = picture.y; y < picture.y + picture.height; ++y) {
        std::uint32_t* out =
            canvas.pixels + static_cast<std::ptrdiff_t>(y - canvas.y0) * canvas.pitch + (picture.x - canvas.x0);
        const Tap& tap = scaler.rows[static_cast<std::size_t>(y)];
        // Most rows repeat the one above: the whole factor at work.
        if (previous != nullptr && sameTap(tap, scaler.rows[static_cast<std::size_t>(y - 1)])) {
            std::memcpy(out, previous, bytes);
        } else if (tap.weight == 0) {
            std::memcpy(out, line(tap.first), bytes);
        } else {
            const std::uint32_t* upper = line(tap.first);
            const std::uint32_t* lower = line(tap.second);
            for (int i = 0; i < picture.width; ++i) out[i] = blend(upper[i], lower[i], tap.weight);
        }
        previous = out;
    }
}

Area changedArea(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after, FrameSize size) {
    const std::size_t width = static_cast<std::size_t>(size.width);
    const std::size_t bytes = width * sizeof(std::uint32_t);
    auto rowDiffers = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        return std::memcmp(before.data() + at, after.data() + at, bytes) != 0;
    };
    int top = 0;
    while (top < size.height && !rowDiffers(top)) ++top;
    if (top == size.height) return {};
    // Needs no lower bound: row top differs, so the loop stops there at the latest.
    int bottom = size.height - 1;
    while (!rowDiffers(bottom)) --bottom;
    // The first differing row replaces both start values; later rows are searched only outside the
    // columns already found. Differences at 5 and 9 give x = 5 and a width of 5.
    int left = size.width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* a = before.data() + static_cast<std::size_t>(y) * width;
        const std::uint32_t* b = after.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = size.width - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}
