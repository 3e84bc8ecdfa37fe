#include "common/OleDbConnectionString.h"

#include "common/SqlError.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Values an operator may type into a password, a login or a server box.
const char* const kHostileValues[] = {
    "",   "plain",      "p;w",          "a=b",          "{braced}",    "x}",
    "{",  "say \"hi\"", "it's",         " lead",        "trail ",      " ",
    "\"", "'",          "a;Password=x", "\";User ID=x", "'';\"\";==;", "}{;=\"'  ",
};

TEST(OleDbConnectionString, ComposesTheSqlLoginString) {
    EXPECT_EQ(sqlLoginConnectionString("sa", "secret", "(local)"),
              "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=secret;"
              "Data Source=(local);Initial Catalog=master");
    EXPECT_EQ(sqlLoginConnectionString("sa", "", "SRV\\INST"),
              "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=;"
              "Data Source=SRV\\INST;Initial Catalog=master");
}

TEST(OleDbConnectionString, ComposesTheWindowsAuthenticationString) {
    EXPECT_EQ(windowsAuthenticationConnectionString("db1,1433"),
              "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
              "Initial Catalog=master;Data Source=db1,1433");
}

TEST(OleDbConnectionString, QuotesValuesAsTheProviderReadsThem) {
    struct Case {
        const char* value;
        const char* written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a=b", "a=b"},
        {"in side", "in side"},
        {"{x}", "{x}"},
        {"p;w", "\"p;w\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"it's", "\"it's\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(quoteOleDbValue(c.value), c.written);
    }
}

TEST(OleDbConnectionString, ReadsEveryValueBackWholeWithNoKeywordAdded) {
    for (const char* value : kHostileValues) {
        SCOPED_TRACE(value);
        const ConnectionProperties expected{
            {"Provider", "SQLOLEDB.1"}, {"Persist Security Info", "False"},
            {"User ID", value},         {"Password", value},
            {"Data Source", value},     {"Initial Catalog", "master"}};
        EXPECT_EQ(parseOleDbConnectionString(sqlLoginConnectionString(value, value, value)),
                  expected);
    }
}

TEST(OleDbConnectionString, AQuoteLeftOpenFailsWithoutRepeatingTheString) {
    try {
        parseOleDbConnectionString("User ID=sa;Password=\"s3cret;Data Source=x");
        FAIL() << "no error";
    } catch (const SqlError& error) {
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace korvane
