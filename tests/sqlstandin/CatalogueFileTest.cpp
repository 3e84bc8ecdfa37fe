#include "tools/sqlstandin/CatalogueFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::sqlstandin {
namespace {

using ::testing::HasSubstr;

TEST(CatalogueFile, KeepsEveryNameAndPathAsItIs) {
    const std::vector<Database> databases = {
        {1,
         "master",
         RecoveryModel::Simple,
         0,
         {{'D', "master", "/s/data/master.mdf", "PRIMARY"}},
         {}},
        {7,
         "a\tb\\n\nc]'",
         RecoveryModel::BulkLogged,
         1142433005,
         {{'D', "x\\y", "/p/a\tb.mdf", "PRIMARY"}, {'L', "log", "/p/l\r.ldf", ""}},
         {}},
    };
    EXPECT_EQ(parseCatalogue(formatCatalogue(databases)), databases);
}

TEST(CatalogueFile, SaysWhichLineCannotBeRead) {
    for (const std::string& text : {std::string("database\t1\tmaster\tSIMPLE\n\ngarbage\n"),
                                    std::string("file\tD\tx\t/x\tPRIMARY\n"),
                                    std::string("database\tone\tmaster\tSIMPLE\t0\n"),
                                    std::string("database\t1\tmaster\tSOMETIMES\t0\n")}) {
        try {
            parseCatalogue(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr("catalogue line ")) << text;
        }
    }
}

} // namespace
} // namespace korvane::sqlstandin
