/*
 * Checks pictures pixel by pixel, reads what the test programs and the X server report, and starts
 * and drives the window under test. The suite's set-up starts one display for its tests. Then
 * start launches a program with its output, errors and trace going to files, which the waiting
 * methods read again on each try until a condition holds or time runs out. The fixture's key
 * methods first wait for the trace to show that the window has the keyboard.
 */
#include "window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace std::chrono_literals;

bool showsBlocks(const Picture& picture, Area area, const Blocks& colours) {
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Multiplying before dividing keeps the centre from being rounded early: in the area
            // {100, 0, 800, 600}, column 1 gives 100 + 120 * 800 / 320 = 400, and row 1 gives 150
            // * 600 / 200 = 450.
            int x = area.x + (column * 80 + 40) * area.width / 320;
            int y = area.y + (row * 100 + 50) * area.height / 200;
            if (x >= picture.width || y >= picture.height) return false;
            if (!(picture.at(x, y) == paletteColour(colours[row][column]))) return false;
        }
    }
    return true;
}

int countColour(const Picture& picture, Area area, Rgb colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) count += picture.at(x, y) == colour;
    }
    return count;
}

bool showsWholeBlocks(const Picture& picture, int x, int y, int blockWidth, int blockHeight) {
    int coloured = 0;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Area expected{x + column * 80 * blockWidth, y + row * 100 * blockHeight, 80 * blockWidth,
                                100 * blockHeight};
            const Rgb colour = paletteColour(blocks[row][column]);
            const auto box = boxOf(picture, colour);
            // The box rules out this colour anywhere outside its block, which works because the
            // eight colour numbers differ. It is compared before countColour, which does not clip
            // its area; the count then rules out holes inside.
            if (!box || box->x0 != expected.x || box->y0 != expected.y || box->width() != expected.width ||
                box->height() != expected.height ||
                countColour(picture, expected, colour) != expected.width * expected.height)
                return false;
            coloured += expected.width * expected.height;
        }
    }
    // A stray pixel of any other colour leaves the black count short. With 2x2 blocks coloured is
    // 8 * 160 * 200 = 256000, so a 960x720 picture needs 435200 black pixels.
    return countColour(picture, {0, 0, picture.width, picture.height}, {0, 0, 0}) ==
           picture.width * picture.height - coloured;
}

bool showsInBlocks(const Picture& picture, const Picture& screen, int blockWidth, int blockHeight) {
    if (picture.width != screen.width * blockWidth || picture.height != screen.height * blockHeight) return false;
    // The size check above keeps both quotients inside the screen. With blockWidth 3, x from 0 to
    // 2 reads screen column 0, and x from 3 to 5 reads column 1.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!(picture.at(x, y) == screen.at(x / blockWidth, y / blockHeight))) return false;
    return true;
}

bool allBlack(const Picture& picture, Area area) {
    return countColour(picture, area, {0, 0, 0}) == area.width * area.height;
}

std::string keyNames(std::string_view letters) {
    std::string names;
    for (const char letter : letters) names += std::string(names.empty() ? "" : " ") + letter;
    return names;
}

std::vector<std::string> keyLines(const std::string& output) {
    std::vector<std::string> keys;
    for (const auto& line : readLines(output)) {
        if (!line.starts_with("pid ") && !line.starts_with("end ") && !line.starts_with("paused "))
            keys.push_back(line);
    }
    return keys;
}

namespace {

// Two numbers of what xdotool says of the window's geometry, by their label
// ("Geometry: %dx%d").
std::optional<std::pair<int, int>> geometryPair(const std::string& window, const char* label, const char* format) {
    auto geometry = commandOutput({"xdotool", "getwindowgeometry", window});
    if (!geometry) return std::nullopt;
    auto at = geometry->find(label);
    int first = 0;
    int second = 0;
    // The label is tested first, since npos is no offset to scan from. Both numbers must convert:
    // "Geometry: 960x720" gives 960 and 720, while a lone first number gives nullopt.
    if (at == std::string::npos || std::sscanf(geometry->c_str() + at, format, &first, &second) != 2)
        return std::nullopt;
    return std::pair{first, second};
}

}  // namespace

std::optional<std::pair<int, int>> windowSize(const std::string& window) {
    return geometryPair(window, "Geometry: ", "Geometry: %dx%d");
}

std::optional<std::pair<int, int>> windowPosition(const std::string& window) {
    return geometryPair(window, "Position: ", "Position: %d,%d");
}

void WindowTest::SetUpTestSuite() {
    missing_ = missingTools();
    // server_ stays null here, which is why SetUp tests missing_ before it touches server_.
    if (!missing_.empty()) return;
    server_ = std::make_unique<VirtualDisplay>();
    if (!server_->name().empty()) setenv("DISPLAY", server_->name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

void WindowTest::SetUp() {
    if (!missing_.empty()) GTEST_SKIP() << "needs " << missing_ << " (scripts/packages.sh installs them)";
    ASSERT_FALSE(server_->name().empty()) << server_->error();
}

pid_t WindowTest::start(std::vector<std::string> arguments, const EnvironmentChanges& changes,
                        const std::string& workingFolder) {
    EnvironmentChanges environment{"GLT_WINDOW_TRACE=" + trace_};
    environment.insert(environment.end(), changes.begin(), changes.end());
    // No word of an earlier window's left to be taken for this one's.
    std::filesystem::remove(trace_);
    ProcessSetup setup = windowSetup(std::move(arguments), environment);
    setup.outputFile = output_;
    setup.errorFile = errors_;
    setup.workingFolder = workingFolder;
    // The argument of emplace is evaluated before the old value is destroyed, so without this
    // reset an earlier Process would still be held while the new one starts.
    window_.reset();
    window_.emplace(startProcess(setup));
    return window_->pid();
}

EnvironmentChanges WindowTest::windowEnvironment(const EnvironmentChanges& changes) const {
    EnvironmentChanges environment{"HOME=" + folder_.path(), "XDG_CONFIG_HOME", "XDG_PICTURES_DIR=" + folder_.path()};
    environment.insert(environment.end(), changes.begin(), changes.end());
    return environment;
}

pid_t WindowTest::startWindow(std::vector<std::string> arguments, const EnvironmentChanges& changes,
                              const std::string& workingFolder) {
    arguments.insert(arguments.begin(), programPath("glt-window"));
    return start(std::move(arguments), windowEnvironment(changes), workingFolder);
}

EnvironmentChanges WindowTest::chainEnvironment() {
    return {"COMSPEC=" + programPath("COMMAND.COM"), pathWith(testProgramFolder())};
}

std::vector<pid_t> WindowTest::chainPids() {
    std::vector<pid_t> chain;
    waitUntil(
        [&] {
            // Each try reads the whole file again, so the pids of the try before must go. After a
            // timeout the list is returned as it stands, and callers have to check its size.
            chain.clear();
            for (const auto& line : readLines(output_))
                if (line.starts_with("pid ")) chain.push_back(std::stoi(line.substr(4)));
            return chain.size() == 2;
        },
        20000ms);
    return chain;
}

std::string WindowTest::screenshotIn(const std::string& folder) {
    // The order of entries is unspecified, so with several matching files it is open which one is
    // returned. A folder that does not exist makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("glimmerthief-") && name.ends_with(".png")) return entry.path().string();
    }
    return {};
}

std::string WindowTest::savedScreenshot(const std::string& folder) {
    std::string saved;
    const bool named = waitUntil(
        [&] {
            saved = screenshotIn(folder);
            // By its file's name: a folder's name may be shown escaped.
            return !saved.empty() &&
                   readFile(errors_).find(std::filesystem::path(saved).filename().string()) != std::string::npos;
        },
        20000ms);
    // A file that was found but not named on standard error in time counts as none.
    return named ? saved : std::string();
}

bool WindowTest::focus(const std::string& window) {
    // Without a window manager the window has the keyboard only when given it.
    return waitUntil(
        [&] {
            if (tracedKeyboard(trace_)) return true;
            // The result is ignored because the trace alone decides; a failed attempt is tried
            // again until the 30 seconds are up.
            commandOutput({"xdotool", "windowfocus", "--sync", window}, 10s);
            return tracedKeyboard(trace_);
        },
        30000ms, 100ms);
}

bool WindowTest::pressKeys(const std::string& window, const std::string& keys) {
    // The :: picks the free function; without it this method would call itself. No key is sent
    // when focus fails.
    return focus(window) && ::pressKeys(window, keys);
}

bool WindowTest::typeInto(const std::string& window, const std::string& commands) {
    return focus(window) && ::typeInto(window, commands);
}

bool WindowTest::shotShows(const std::function<bool(const Picture&)>& check, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            auto picture = shot();
            return picture && check(*picture);
        },
        timeout);
}

bool WindowTest::outputHas(std::size_t keys) {
    return waitUntil([&] { return keyLines(output_).size() >= keys; }, 20000ms);
}

std::string WindowTest::title() const {
    return commandOutput({"xdotool", "getwindowname", windowId_}).value_or("no title\n");
}

bool WindowTest::titleBecomes(const std::string& title, std::chrono::milliseconds timeout) {
    // xdotool ends the name with a newline, which title() keeps, hence the one added here. The
    // parameter hides the method, so this-> is needed to call it.
    return waitUntil([&] { return this->title() == title + "\n"; }, timeout);
}
