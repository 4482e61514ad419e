/*
 * Encodes a block of 8-bit pixels as PNG through libpng's simplified API. The descriptor is closed
 * on each path out: by close when fdopen fails, by fclose afterwards.
 */
#include "png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writePng(int descriptor, int width, int height, int bytesPerPixel,
              std::span<const std::uint8_t> pixels, std::string& error) {
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        close(descriptor);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = bytesPerPixel == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Rows are packed without padding, so 40 RGBA pixels make a stride of 160.
    bool written = png_image_write_to_stdio(&image, file, 0, pixels.data(),
                                            width * bytesPerPixel, nullptr) != 0;
    if (!written) error = image.message;
    png_image_free(&image);
    // fclose flushes what is still buffered, so a full disk may show only here; an earlier libpng
    // error is kept.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    return written;
}
