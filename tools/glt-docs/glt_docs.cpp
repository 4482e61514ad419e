// glt-docs IN OUT: copies IN to OUT with each line that holds {{NAME}} given
// the lines of NAME, made from the tables of the comfort options
// (host/options.h) and the window's own keys (host/typing.h):
//
//   man-synopsis     the options of the manual page's synopsis
//   man-options      the comfort options, each with what it does
//   man-settings     the settings file's lines and the options they are
//   man-window-keys  the window's own keys, each with what it does
//   metainfo-keys    the window's own keys as AppStream list items, indented
//                    as the line of the name is
//
// A name it does not know, or a file it cannot read or write, is one line on
// standard error and status 1, with no OUT left behind.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/typing.h"

namespace {

// Text as troff prints it: hyphens as minus signs (options are typed so),
// "quoted" text in typographic quotes, and nothing read as a request.
std::string troff(std::string_view text) {
    std::string out;
    bool quoteOpen = false;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '"') {
            out += quoteOpen ? "\\(rq" : "\\(lq";
            quoteOpen = !quoteOpen;
        } else {
            out += c;
        }
    }
    if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
    return out;
}

// A description as sentences of its own: capital first, full stop last,
// each sentence on a line of its own as troff wants them.
std::string sentence(std::string_view description) {
    std::string text = troff(description);
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at)) {
        text[++at] = '\n';
        if (text[at + 1] == '.' || text[at + 1] == '\'') text.insert(at + 1, "\\&");
    }
    return text + ".";
}

std::string xml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string manSynopsis() {
    std::string lines;
    for (const ComfortOption& option : comfortOptions) lines += ".RB [ " + troff(option.onWord) + " ]\n";
    return lines;
}

std::string manOptions() {
    std::string lines;
    std::string offWords;
    for (const ComfortOption& option : comfortOptions) {
        lines += ".TP\n.B " + troff(option.onWord) + "\n" + sentence(option.description) + "\n";
        offWords += (offWords.empty() ? "" : " \", \" ") + troff(option.offWord);
    }
    return lines + ".TP\n.BR " + offWords + "\nTurn off what the settings file asked for.\n";
}

std::string manSettings() {
    std::string lines;
    for (std::size_t i = 0; i < comfortOptions.size(); ++i) {
        const ComfortOption& option = comfortOptions[i];
        lines += ".B " + troff(option.name) + " = " + troff(option.onValue) + "\n(" + troff(option.onValue) + " or " +
                 troff(option.offValue) + ") is\n.BR " + troff(option.onWord) +
                 (i + 1 < comfortOptions.size() ? " ;\n" : " .\n");
    }
    return lines;
}

std::string manWindowKeys() {
    std::string lines;
    for (const WindowKey& key : windowKeys)
        lines += ".TP\n.B " + troff(key.name) + "\n" + sentence(key.description) + "\n";
    return lines;
}

std::string metainfoKeys(std::string_view indent) {
    std::string lines;
    for (const WindowKey& key : windowKeys)
        lines += std::string(indent) + "<li>" + xml(key.name) + ": " + xml(key.help) + "</li>\n";
    return lines;
}

// The lines for {{NAME}} on a line indented so; false for a name it does not know.
bool fragment(std::string_view name, std::string_view indent, std::string& lines) {
    if (name == "man-synopsis") {
        lines = manSynopsis();
    } else if (name == "man-options") {
        lines = manOptions();
    } else if (name == "man-settings") {
        lines = manSettings();
    } else if (name == "man-window-keys") {
        lines = manWindowKeys();
    } else if (name == "metainfo-keys") {
        lines = metainfoKeys(indent);
    } else {
        return false;
    }
    return true;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "glt-docs: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: glt-docs IN OUT");
    const std::string in = argv[1];
    const std::string out = argv[2];
    std::ifstream input(in);
    if (!input) return fail("cannot read " + in);
    std::ostringstream made;
    std::string line;
    while (std::getline(input, line)) {
        const std::size_t open = line.find("{{");
        const std::size_t close = open == std::string::npos ? open : line.find("}}", open);
        if (close == std::string::npos) {
            made << line << '\n';
            continue;
        }
        const std::string name = line.substr(open + 2, close - open - 2);
        std::string lines;
        if (!fragment(name, line.substr(0, line.find_first_not_of(' ')), lines))
            return fail(in + ": no list named " + name);
        made << lines;
    }
    if (input.bad()) return fail("cannot read " + in);
    std::ofstream output(out, std::ios::trunc);
    if (!(output << made.str()) || !output.flush()) {
        output.close();
        std::remove(out.c_str());
        return fail("cannot write " + out);
    }
    return 0;
}
