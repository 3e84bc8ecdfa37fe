#include "common/NameRefusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::string_literals;

struct Case {
    std::string name;
    std::optional<std::string> why; // none: the name may be a folder's
};

TEST(NameRefusal, NamesThatWouldBeAnotherPathAreRefusedAndTheRestKeepWorking) {
    std::vector<Case> cases{
        {"SALES", {}},
        {"Old sales [2006] 'x'", {}},
        {"Bacău şi Iaşi", {}},
        {"a.b", {}},
        {".hidden", {}},
        {"", {}}, // the server refuses it; nothing is added to a path
        {".", "este \".\""},
        {"..", "este \"..\""},
        {"../x", "contine \"/\""},
        {"a/b", "contine \"/\""},
        {"nl\nname", "contine un sfarsit de rand"},
        {"cr\rname", "contine un sfarsit de rand"},
        {"nul\0name"s, "contine caracterul NUL"},
    };
#ifdef _WIN32
    const std::vector<Case> windows{
        {"a\\b", "contine \"\\\""},
        {"a:b", "contine \":\""},
        {"a*b", "contine \"*\""},
        {"a\"b", "contine \"\"\""},
        {"tab\tname", "contine un caracter de control"},
        {"CON", "este un nume rezervat de Windows"},
        {"nul.txt", "este un nume rezervat de Windows"},
        {"Com1", "este un nume rezervat de Windows"},
        {"LPT9", "este un nume rezervat de Windows"},
        {"CONSOLE", {}},
        {"COM10", {}},
        {"SALES.", "se termina cu punct sau spatiu"},
        {"SALES ", "se termina cu punct sau spatiu"},
        {"...", "se termina cu punct sau spatiu"},
    };
#else
    const std::vector<Case> windows{
        {"a\\b", {}},   {"a:b", {}},    {"tab\tname", {}}, {"CON", {}},
        {"SALES.", {}}, {"SALES ", {}}, {"...", {}},
    };
#endif
    cases.insert(cases.end(), windows.begin(), windows.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whyNotAFolderName(c.name), c.why);
    }
}

TEST(NameRefusal, OnlyLineBreaksAndNulKeepANameOutOfTheSettingsFile) {
    const std::vector<Case> cases{
        {"SALES", {}},
        {"../x", {}},
        {"a/b\nc", "contine un sfarsit de rand"},
        {"cr\r", "contine un sfarsit de rand"},
        {"a\0b\n"s, "contine caracterul NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whyNotInASettingsLine(c.name), c.why);
    }
}

} // namespace
} // namespace korvane
