// A program that cannot read its own path (/proc not mounted, or a real path
// longer than the system allows, reached through symlinks) still finds the
// interpreter and the window beside itself, and never by a name looked up in
// the current folder, where any file could be planted.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/program.h"

namespace {

// The fallbacks, for a machine where no test may unmount /proc.
TEST(ProgramPath, OnlyAnAbsolutePathIsEverTaken) {
    struct Case {
        const char* what;
        std::optional<std::string> linked;
        const char* startedBy;
        const char* argv0;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"the kernel's link first", "/real/GLT1", "/link/GLT1", "/argv/GLT1", "/real/GLT1"},
        {"then the path it was started by", std::nullopt, "/link/GLT1", "/argv/GLT1", "/link/GLT1"},
        {"then an absolute argv[0]", std::nullopt, "./GLT1", "/argv/GLT1", "/argv/GLT1"},
        {"never a relative name", std::nullopt, "./GLT1", "GLT1", std::nullopt},
        {"nothing at all", std::nullopt, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseProgramPath(c.linked, c.startedBy, c.argv0), c.chosen) << c.what;
    }
}

}  // namespace
