// Writes the robber icon for the page's folder at build time, run by Node:
//   glt-web-icon SIZE FILE [maskable]    a SIZE x SIZE PNG (SIZE 10-1024)
// "maskable": for a home screen that cuts the icon to a shape of its own,
// the robber inside the middle of the square, the rest opaque black.
// The pixels are the window's icon; Node's zlib packs them, as the browser
// build has no libpng.
#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/icon.h"

namespace {

// An RGBA picture as a PNG file: the signature, the header, the rows (each
// with filter type 0) deflated, the end; every chunk with its CRC.
// The body is JavaScript, which the C++ format would break.
// clang-format off
EM_JS(int, writeRgbaPng, (const char* path, int size, const std::uint8_t* pixels), {
    const fs = require('fs');
    const zlib = require('zlib');
    const chunk = (type, data) => {
        const head = Buffer.alloc(8);
        head.writeUInt32BE(data.length, 0);
        head.write(type, 4, 'latin1');
        const crc = Buffer.alloc(4);
        crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
        return Buffer.concat([head, data, crc]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 6, 0, 0, 0], 8);
    const rows = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; ++y) {
        rows.set(HEAPU8.subarray(pixels + y * size * 4, pixels + (y + 1) * size * 4), y * (size * 4 + 1) + 1);
    }
    try {
        fs.writeFileSync(UTF8ToString(path), Buffer.concat([
            Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
            chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]));
        return 1;
    } catch (error) {
        console.error('glt-web-icon: ' + error.message);
        return 0;
    }
});
// clang-format on

// The robber within the middle eleven twentieths of the square, which every
// shape a home screen cuts keeps whole, on black.
std::vector<std::uint8_t> maskableIcon(int size) {
    const int inner = size * 11 / 20;
    const int offset = (size - inner) / 2;
    const std::vector<std::uint8_t> robber = robberIcon(inner);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            const std::uint8_t* from = &robber[(static_cast<std::size_t>(y) * inner + x) * 4];
            std::uint8_t* to = &pixels[(static_cast<std::size_t>(y + offset) * size + x + offset) * 4];
            for (int channel = 0; channel < 3; ++channel)
                to[channel] = static_cast<std::uint8_t>(from[channel] * from[3] / 255);
        }
    }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    const bool known = argc == 3 || (argc == 4 && std::string_view(argv[3]) == "maskable");
    const std::string_view text = known ? argv[1] : "";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (!known || ec != std::errc{} || end != text.data() + text.size() || size < 10 || size > 1024) {
        std::fprintf(stderr, "usage: glt-web-icon SIZE FILE [maskable] (SIZE 10-1024)\n");
        return 2;
    }
    return writeRgbaPng(argv[2], size, (argc == 4 ? maskableIcon(size) : robberIcon(size)).data()) ? 0 : 1;
}
