// Writes the game's icon at build time: glt-make-icon SIZE FILE writes a PNG
// of SIZE x SIZE pixels, glt-make-icon svg FILE the scalable drawing, and
// glt-make-icon ico FILE a Windows icon holding the sizes Windows shows.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/icon.h"
#include "host/png_file.h"
#include "platform/shown_text.h"

namespace {

// From the taskbar's and the title bar's to Explorer's largest.
constexpr std::array<int, 7> icoSizes{16, 24, 32, 48, 64, 128, 256};

Result<std::vector<std::uint8_t>> pngOf(int size) {
    const auto pixels = robberIcon(size);
    return encodePng(PngPicture{size, size, PngPixels::Rgba, pixels, {}, true, {}});
}

void append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon file (little-endian): its header, an entry a size, then each size
// as a PNG, which Windows reads in an icon since Vista.
Result<std::vector<std::uint8_t>> icoFile() {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : icoSizes) {
        auto png = pngOf(size);
        if (!png) return Failure{png.error()};
        images.push_back(std::move(*png));
    }
    std::vector<std::uint8_t> bytes;
    append(bytes, 0, 2);  // reserved
    append(bytes, 1, 2);  // an icon, not a cursor
    append(bytes, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = icoSizes[i];
        append(bytes, size == 256 ? 0 : static_cast<std::uint32_t>(size), 1);  // 0 stands for 256
        append(bytes, size == 256 ? 0 : static_cast<std::uint32_t>(size), 1);
        append(bytes, 0, 1);   // no palette
        append(bytes, 0, 1);   // reserved
        append(bytes, 1, 2);   // planes
        append(bytes, 32, 2);  // bits a pixel
        append(bytes, static_cast<std::uint32_t>(images[i].size()), 4);
        append(bytes, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

Result<std::vector<std::uint8_t>> iconBytes(std::string_view kind, int size) {
    if (kind == "svg") {
        const std::string text = robberSvg();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    if (kind == "ico") return icoFile();
    return pngOf(size);
}

Status writeFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return Failure{std::strerror(errno)};
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const std::string problem = written ? "" : std::strerror(errno);
    if (std::fclose(file) != 0 || !written) return Failure{problem.empty() ? "cannot write" : problem};
    return Done{};
}

}  // namespace

int main(int argc, char** argv) {
    int size = 0;
    std::string_view text = argc == 3 ? argv[1] : "";
    const bool named = text == "svg" || text == "ico";
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (argc != 3 || (!named && (ec != std::errc{} || end != text.data() + text.size() || size < 10 || size > 1024))) {
        std::fprintf(stderr, "usage: glt-make-icon SIZE|svg|ico FILE (SIZE 10-1024)\n");
        return 2;
    }
    auto bytes = iconBytes(text, size);
    const Status written = bytes ? writeFile(argv[2], *bytes) : Status(Failure{bytes.error()});
    if (!written) {
        sayShown("glt-make-icon", std::string(argv[2]) + ": " + written.error());
        return 1;
    }
    return 0;
}
