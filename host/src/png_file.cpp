/*
 * Turns a picture's pixels into a PNG with libpng and writes it to a descriptor. The whole PNG is
 * built in memory first, so a picture that cannot be encoded writes nothing. encodePng checks the
 * picture, prepares its rows and palette and owns all the buffers, while encodeInto makes the
 * libpng calls that can jump back on an error. The callbacks and encodePng share one Encoding,
 * which collects either the bytes or libpng's message.
 */
#include "host/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>

namespace {

// Must outlive the libpng structures, whose callbacks hold a plain pointer to it. An empty problem
// means that libpng has reported no error.
struct Encoding {
    std::vector<std::uint8_t> bytes;
    std::string problem;
};

// libpng calls this many times for one picture, with pieces that are joined in the order they
// come.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& encoding = *static_cast<Encoding*>(png_get_io_ptr(png));
    encoding.bytes.insert(encoding.bytes.end(), data, data + length);
}

// There is nothing to flush in memory, but a null callback would make libpng use its default,
// which takes the pointer for a stdio file.
void flushNothing(png_structp) {}

// libpng's errors end the encoding through its jump; its text is kept.
[[noreturn]] void stopOnError(png_structp png, png_const_charp message) {
    // Copied before the jump, since the message may not outlast it. libpng requires that an error
    // handler does not return to it.
    static_cast<Encoding*>(png_get_error_ptr(png))->problem = message;
    png_longjmp(png, 1);
}

int colourTypeOf(PngPixels layout) {
    switch (layout) {
        case PngPixels::Indexed: return PNG_COLOR_TYPE_PALETTE;
        case PngPixels::Rgb: return PNG_COLOR_TYPE_RGB;
        case PngPixels::Rgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    // Reached only by a value outside the enumeration; bytesPerPixel falls back to the same
    // layout, with 3 bytes.
    return PNG_COLOR_TYPE_RGB;
}

// Must agree with colourTypeOf at 8 bits a sample, or libpng would read rows of another length
// than encodePng laid out.
std::size_t bytesPerPixel(PngPixels layout) {
    switch (layout) {
        case PngPixels::Indexed: return 1;
        case PngPixels::Rgb: return 3;
        case PngPixels::Rgba: return 4;
    }
    return 3;
}

// Whether the picture describes itself consistently: libpng is never handed
// fewer bytes than its rows take, nor a palette it would refuse.
bool wellFormed(const PngPicture& picture) {
    // Checked before the casts below, which would turn a negative size into a huge one.
    if (picture.width <= 0 || picture.height <= 0) return false;
    const std::size_t needed = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                               bytesPerPixel(picture.layout);
    // Surplus bytes are accepted and ignored: a 320 by 200 Rgb picture needs 192000, and more does
    // no harm.
    if (picture.pixels.size() < needed) return false;
    return picture.layout != PngPixels::Indexed ||
           (!picture.palette.empty() && picture.palette.size() <= PNG_MAX_PALETTE_LENGTH);
}

// Everything that touches libpng, apart from the locals its jump would undo.
bool encodeInto(Encoding& encoding, const PngPicture& picture, png_structp png, png_infop info,
                std::vector<png_bytep>& rows, std::vector<png_color>& colours) {
    // Returns 0 when the jump is set and 1 when stopOnError comes back here, so it has to precede
    // the other calls that may fail.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &encoding, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 colourTypeOf(picture.layout), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette picture needs its colours before its pixels; the other layouts leave any palette
    // unused.
    if (picture.layout == PngPixels::Indexed) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (picture.sRgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // Pixels per unit: a pixel taller than wide has more of them across.
    if (picture.pixelShape.width != 0 && picture.pixelShape.height != 0)
        png_set_pHYs(png, info, picture.pixelShape.height, picture.pixelShape.width, PNG_RESOLUTION_UNKNOWN);
    png_set_rows(png, info, rows.data());
    // Writes the header, the rows set above and the end in one call, with the samples passed on
    // unchanged.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> rgbBytesOf(std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        // Red is in bits 16 to 23, then green, then blue, and the top byte is dropped: 0x00FF8040
        // gives 255, 128, 64.
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<std::uint8_t>(pixel));
    }
    return bytes;
}

Result<std::vector<std::uint8_t>> encodePng(const PngPicture& picture) {
    if (!wellFormed(picture)) return Failure{"the picture cannot be a PNG (its size, pixels or palette are wrong)"};
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * bytesPerPixel(picture.layout);
    // libpng reads the rows through pointers to non-const bytes, but only reads them.
    auto* first = const_cast<png_bytep>(picture.pixels.data());
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // Rows follow one another without padding: at 320 Rgb pixels a row takes 960 bytes, so row 2
    // starts at byte 1920.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = first + y * rowBytes;
    std::vector<png_color> colours;
    for (const auto& colour : picture.palette) colours.push_back({colour[0], colour[1], colour[2]});

    Encoding encoding;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, stopOnError, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool encoded = info != nullptr && encodeInto(encoding, picture, png, info, rows, colours);
    // Runs on success and failure alike, and accepts structures that were never created.
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        return Failure{"the PNG could not be made: " +
                       (encoding.problem.empty() ? std::string("out of memory") : encoding.problem)};
    }
    return std::move(encoding.bytes);
}

// Takes over the descriptor and closes it on every return, even when the encoding failed and
// nothing was written.
Status writePng(int descriptor, const PngPicture& picture) {
    const auto bytes = encodePng(picture);
    std::string problem = bytes.error();
    for (std::size_t done = 0; bytes && problem.empty() && done < bytes->size();) {
        // A write may take only part of the bytes, so the loop goes on from where the last one
        // stopped.
        const ssize_t wrote = write(descriptor, bytes->data() + done, bytes->size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            problem = wrote < 0 ? std::strerror(errno) : "nothing could be written";
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    // Closing can report a write that failed late; an earlier problem is kept, as it came first.
    if (close(descriptor) != 0 && problem.empty()) problem = std::strerror(errno);
    if (!problem.empty()) return Failure{problem};
    return Done{};
}
