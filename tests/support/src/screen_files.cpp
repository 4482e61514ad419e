// Readers for the driver's dump (JSON) and PNG files.
#include <png.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <variant>

#include "support/console_run.h"

namespace {

// Just enough JSON for the dump: objects, arrays, strings, whole numbers.
struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
// The null type comes first, so a default-made Json is null; object() needs that default when it
// makes a new map entry.
struct Json {
    std::variant<std::nullptr_t, bool, long, std::string, JsonArray, JsonObject> value;
};

// Recursive descent: value() picks a reader by the next character, and object() and array() call
// value() again for what they hold. at_ is the next unread byte and only moves forward, so a
// failure can name its place. The text is viewed, not copied, and must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    Json document() {
        Json result = value();
        skipBlanks();
        // Without this check, a complete value followed by further text would pass as a good dump.
        if (at_ != text_.size()) fail("text after the end");
        return result;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("dump: " + what + " at byte " + std::to_string(at_));
    }
    void skipBlanks() {
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
    }
    char peek() {
        skipBlanks();
        if (at_ >= text_.size()) fail("unexpected end");
        return text_[at_];
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }
    Json value() {
        char c = peek();
        if (c == '{') return object();
        if (c == '[') return array();
        if (c == '"') return Json{string()};
        if (c == '-' || (c >= '0' && c <= '9')) return Json{number()};
        for (auto [word, json] :
             {std::pair{"null", Json{nullptr}}, std::pair{"true", Json{true}}, std::pair{"false", Json{false}}}) {
            // Only the start is compared: "nullx" gives null here, and the x then fails in whoever
            // asked for the value.
            if (text_.substr(at_).starts_with(word)) {
                at_ += std::string_view(word).size();
                return json;
            }
        }
        fail("unexpected character");
    }
    Json object() {
        expect('{');
        JsonObject members;
        if (peek() == '}') {
            ++at_;
            return Json{members};
        }
        for (;;) {
            std::string key = string();
            expect(':');
            // A key that comes twice keeps its last value.
            members[key] = value();
            if (peek() == '}') break;
            expect(',');
        }
        ++at_;
        return Json{members};
    }
    Json array() {
        expect('[');
        JsonArray items;
        if (peek() == ']') {
            ++at_;
            return Json{items};
        }
        // A comma must be followed by another item: in "[1,]" value() meets the ']' and fails.
        for (;;) {
            items.push_back(value());
            if (peek() == ']') break;
            expect(',');
        }
        ++at_;
        return Json{items};
    }
    // Stops at the first character that is not a digit. "1.5" gives 1 and leaves ".5", which the
    // caller refuses as it is neither a comma nor an end. A number too big for long makes
    // std::stol throw std::out_of_range instead of the reader's own error.
    long number() {
        std::size_t start = at_;
        if (text_[at_] == '-') ++at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        if (at_ == start || (at_ == start + 1 && text_[start] == '-')) fail("bad number");
        return std::stol(std::string(text_.substr(start, at_ - start)));
    }
    // Once past the opening quote it reads raw bytes rather than through peek(), which would drop
    // the blanks inside the string.
    std::string string() {
        expect('"');
        std::string result;
        for (;;) {
            if (at_ >= text_.size()) fail("unclosed string");
            char c = text_[at_++];
            if (c == '"') return result;
            if (static_cast<unsigned char>(c) < 32) fail("control character in a string");
            if (c != '\\') {
                result += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unclosed string");
            char e = text_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/': result += e; break;
                case 'n': result += '\n'; break;
                case 'r': result += '\r'; break;
                case 't': result += '\t'; break;
                case 'b': result += '\b'; break;
                case 'f': result += '\f'; break;
                case 'u': {
                    if (at_ + 4 > text_.size()) fail("short \\u escape");
                    unsigned long code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
                    if (code > 0xFF) fail("escape beyond one byte");
                    result += static_cast<char>(code);
                    at_ += 4;
                    break;
                }
                default: fail("bad escape");
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The result points into the given object, so readDump keeps the whole document in a local while
// it uses these references. A missing name is an error, never a default.
const Json& member(const Json& object, const std::string& name) {
    const auto* members = std::get_if<JsonObject>(&object.value);
    if (members == nullptr) throw std::runtime_error("dump: not an object");
    auto found = members->find(name);
    if (found == members->end()) throw std::runtime_error("dump: no \"" + name + "\"");
    return found->second;
}

// There is no conversion between types: a number where a string is wanted throws. The name given
// in what only serves the message.
template <typename T>
const T& as(const Json& json, const std::string& what) {
    const auto* value = std::get_if<T>(&json.value);
    if (value == nullptr) throw std::runtime_error("dump: \"" + what + "\" has the wrong type");
    return *value;
}

}  // namespace

ScreenDump readDump(const std::string& path) {
    Json document = JsonReader(readFile(path)).document();
    ScreenDump dump;
    dump.mode = as<std::string>(member(document, "mode"), "mode");
    dump.width = static_cast<int>(as<long>(member(document, "width"), "width"));
    const auto& cursor = as<JsonArray>(member(document, "cursor"), "cursor");
    if (cursor.size() != 2) throw std::runtime_error("dump: \"cursor\" is not [row, column]");
    dump.cursorRow = static_cast<int>(as<long>(cursor[0], "cursor"));
    dump.cursorColumn = static_cast<int>(as<long>(cursor[1], "cursor"));
    dump.program = as<std::string>(member(document, "program"), "program");
    // "ending" must be there even when there is none to tell of; null then leaves dump.ending as
    // it was made.
    if (const Json& ending = member(document, "ending"); !std::holds_alternative<std::nullptr_t>(ending.value)) {
        dump.ending =
            DumpedEnding{static_cast<int>(as<long>(member(ending, "count"), "count")),
                         static_cast<int>(as<long>(member(ending, "house"), "house")),
                         as<std::string>(member(ending, "program"), "program"),
                         as<std::string>(member(ending, "message"), "message"), as<bool>(member(ending, "won"), "won")};
    }
    for (const Json& row : as<JsonArray>(member(document, "text"), "text"))
        dump.text.push_back(as<std::string>(row, "text"));
    // Neither the number of rows nor their lengths are compared with width here; that is left to
    // the tests.
    for (const Json& row : as<JsonArray>(member(document, "colour"), "colour")) {
        std::vector<int> colours;
        for (const Json& c : as<JsonArray>(row, "colour")) colours.push_back(static_cast<int>(as<long>(c, "colour")));
        dump.colour.push_back(std::move(colours));
    }
    return dump;
}

// Works for both layouts readPng lets through. An indexed pixel is looked up with at(), which
// throws for a number beyond the palette; the RGB branch has no such check, so x and y must lie
// inside the picture.
std::array<std::uint8_t, 3> PngImage::rgb(int x, int y) const {
    if (indexed) return palette.at(index(x, y));
    // Rows follow each other without padding, three bytes a pixel: with width 10, x 2 and y 1 the
    // red byte is at (10 + 2) * 3 = 36.
    std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

PngImage readPng(const std::string& path) {
    // The pointer closes the file on every way out, the throws included. The "e" asks glibc for
    // close-on-exec, so that programs started meanwhile do not inherit the file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    if (!file) throw std::runtime_error("cannot read " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("cannot read " + path + ": out of memory");
    }
    // Allocated before setjmp so that a longjmp leaves nothing half-built.
    auto image = std::make_unique<PngImage>();
    std::vector<png_bytep> rows;
    // libpng reports an error in any of the calls below by jumping back here with a value other
    // than 0. The exception is thrown from this frame, not through libpng's C code.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path + " is not a readable PNG");
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    image->bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    image->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    // No libpng conversions are asked for, so the pixels arrive as stored; rgb() can take apart
    // just these two forms, of one and of three bytes a pixel.
    if (image->bitDepth != 8 || (colourType != PNG_COLOR_TYPE_PALETTE && colourType != PNG_COLOR_TYPE_RGB)) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path + ": only 8-bit indexed or RGB pictures are read");
    }
    if (image->indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // The entries belong to libpng and go with its structs, so they are copied. There may be
        // fewer than 256.
        for (int i = 0; i < count; ++i) image->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    }
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    image->pixels.resize(rowBytes * image->height);
    rows.resize(image->height);
    // The row pointers lead into pixels, which must not be resized from here until the picture is
    // read.
    for (int y = 0; y < image->height; ++y) rows[y] = image->pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file damaged after its pixels also ends in the error
    // branch above.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return *image;
}
