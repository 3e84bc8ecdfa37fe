#include "common/OdbcConnectionString.h"

#include "common/OleDbConnectionString.h"
#include "common/SqlError.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

const OdbcDriver kFreeTds{"FreeTDS", OdbcDriver::Kind::FreeTds};
const OdbcDriver kMicrosoft{"ODBC Driver 18 for SQL Server", OdbcDriver::Kind::Microsoft};

std::string freeTdsLogin(const std::string& user, const std::string& password,
                         const std::string& server = "db1") {
    return translateToOdbc(sqlLoginConnectionString(user, password, server), kFreeTds);
}

std::string microsoftLogin(const std::string& user, const std::string& password,
                           const std::string& server = "db1") {
    return translateToOdbc(sqlLoginConnectionString(user, password, server), kMicrosoft);
}

TEST(OdbcConnectionString, GivesFreeTdsEverySettingItNeedsWithoutFreetdsConf) {
    EXPECT_EQ(freeTdsLogin("sa", "secret", "(local)"),
              "Driver={FreeTDS};Server={localhost};Port={1433};TDS_Version=7.1;"
              "ClientCharset=UTF-8;Encryption=request;Database={master};UID={sa};PWD={secret};");
    EXPECT_EQ(translateToOdbc(windowsAuthenticationConnectionString("(local)"), kFreeTds),
              "Driver={FreeTDS};Server={localhost};Port={1433};TDS_Version=7.1;"
              "ClientCharset=UTF-8;Encryption=request;Database={master};Trusted_Connection=Yes;");
}

TEST(OdbcConnectionString, GivesMicrosoftsDriverItsOwnForm) {
    EXPECT_EQ(microsoftLogin("sa", "", "(local)"),
              "Driver={ODBC Driver 18 for SQL Server};Server={localhost};Encrypt=no;"
              "TrustServerCertificate=yes;Database={master};UID={sa};PWD={};");
    EXPECT_EQ(translateToOdbc(windowsAuthenticationConnectionString("db1"), kMicrosoft),
              "Driver={ODBC Driver 18 for SQL Server};Server={db1};Encrypt=no;"
              "TrustServerCertificate=yes;Database={master};Trusted_Connection=Yes;");
}

TEST(OdbcConnectionString, AsksEachDriverForTheEncryptionSetAndNeverForACertificateCheck) {
    const struct {
        SqlEncryption encryption;
        const char* freeTds;
        const char* microsoft;
    } cases[] = {
        {SqlEncryption::WhenOffered, "Encryption=request;",
         "Encrypt=no;TrustServerCertificate=yes;"},
        {SqlEncryption::Never, "Encryption=off;", "Encrypt=no;TrustServerCertificate=yes;"},
        {SqlEncryption::Required, "Encryption=require;", "Encrypt=yes;TrustServerCertificate=yes;"},
    };
    const std::string login = sqlLoginConnectionString("sa", "", "db1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeTds);
        EXPECT_NE(translateToOdbc(login, kFreeTds, c.encryption).find(c.freeTds),
                  std::string::npos);
        EXPECT_NE(translateToOdbc(login, kMicrosoft, c.encryption).find(c.microsoft),
                  std::string::npos);
    }
}

TEST(OdbcConnectionString, WritesEachFormOfServerNameAsTheDriverReadsIt) {
    struct Case {
        const char* server;
        const char* freeTds;
        const char* microsoft;
    };
    const Case cases[] = {
        {"(local)", "Server={localhost};Port={1433};", "Server={localhost};"},
        {"(LOCAL)\\SQLEXPRESS", "Server={localhost\\SQLEXPRESS};",
         "Server={localhost\\SQLEXPRESS};"},
        {"db1", "Server={db1};Port={1433};", "Server={db1};"},
        {"db1,14330", "Server={db1};Port={14330};", "Server={db1,14330};"},
        {" db1 , 14330 ", "Server={db1};Port={14330};", "Server={db1,14330};"},
        {"db1\\SQLEXPRESS", "Server={db1\\SQLEXPRESS};", "Server={db1\\SQLEXPRESS};"},
        {"db1\\INST,1500", "Server={db1};Port={1500};", "Server={db1\\INST,1500};"},
        {"127.0.0.1,50123", "Server={127.0.0.1};Port={50123};", "Server={127.0.0.1,50123};"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_NE(freeTdsLogin("sa", "", c.server).find(c.freeTds), std::string::npos)
            << freeTdsLogin("sa", "", c.server);
        EXPECT_NE(microsoftLogin("sa", "", c.server).find(c.microsoft), std::string::npos)
            << microsoftLogin("sa", "", c.server);
    }
}

TEST(OdbcConnectionString, RefusesAPortThatIsNotANumber) {
    for (const char* server : {"db1,abc", "db1,0", "db1,65536", "db1,1433;UID=x"}) {
        SCOPED_TRACE(server);
        EXPECT_THROW(freeTdsLogin("sa", "", server), SqlError);
        EXPECT_THROW(microsoftLogin("sa", "", server), SqlError);
    }
}

// FreeTDS 1.3 reads a braced value up to the first "};" and keeps "}}" as it is; a bare value
// ends at the first ";". Microsoft's drivers read "}}" inside braces as one "}".
TEST(OdbcConnectionString, PassesHostileValuesWholeAsTheLastKeywords) {
    struct Case {
        const char* value;
        const char* freeTds;
        const char* microsoft;
    };
    const Case cases[] = {
        {"p;w=d", "{p;w=d}", "{p;w=d}"},
        {"a;PWD=x;UID=y", "{a;PWD=x;UID=y}", "{a;PWD=x;UID=y}"},
        {"{x", "{{x}", "{{x}"},
        {"x}", "x}", "{x}}}"},
        {"a}b=c", "a}b=c", "{a}}b=c}"},
        {"say \"hi\" it's", "{say \"hi\" it's}", "{say \"hi\" it's}"},
        {" lead", "{ lead}", "{ lead}"},
        {"trail ", "{trail }", "{trail }"},
        {"", "{}", "{}"},
        {"Ștefan", "{Ștefan}", "{Ștefan}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string freeTds = freeTdsLogin(c.value, c.value);
        EXPECT_TRUE(freeTds.ends_with(std::string(";UID=") + c.freeTds + ";PWD=" + c.freeTds + ";"))
            << freeTds;
        const std::string microsoft = microsoftLogin(c.value, c.value);
        EXPECT_TRUE(
            microsoft.ends_with(std::string(";UID=") + c.microsoft + ";PWD=" + c.microsoft + ";"))
            << microsoft;
    }
}

TEST(OdbcConnectionString, RefusesAValueFreeTdsWouldMisreadWithoutShowingIt) {
    const std::string passwords[] = {"s3cret};UID=x", "{s3cret}", std::string("s3cret\0x", 8)};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        try {
            freeTdsLogin("sa", password);
            FAIL() << "no error";
        } catch (const SqlError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("password"), std::string::npos) << text;
            EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
        }
    }
    EXPECT_NO_THROW(microsoftLogin("sa", "s3cret};UID=x"));
}

TEST(OdbcConnectionString, ChoosesMicrosoftsNewestDriverThenFreeTds) {
    const auto none = [](const std::string&) {
        return false;
    };
    struct Case {
        const char* name;
        StringList registered;
        std::optional<OdbcDriver> chosen;
    };
    const Case cases[] = {
        {"18 before 17",
         {"FreeTDS", "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server"},
         kMicrosoft},
        {"17 before FreeTDS",
         {"FreeTDS", "ODBC Driver 17 for SQL Server"},
         OdbcDriver{"ODBC Driver 17 for SQL Server", OdbcDriver::Kind::Microsoft}},
        {"FreeTDS in any letter case",
         {"PostgreSQL", "freetds"},
         OdbcDriver{"freetds", OdbcDriver::Kind::FreeTds}},
        {"none", {"PostgreSQL"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseOdbcDriver(c.registered, none), c.chosen);
    }
}

TEST(OdbcConnectionString, FindsAnUnregisteredFreeTdsByItsLibrary) {
    const std::string library = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";
    const auto chosen =
        ChooseOdbcDriver({}, [&](const std::string& path) { return path == library; });
    EXPECT_EQ(chosen, (OdbcDriver{library, OdbcDriver::Kind::FreeTds}));
}

} // namespace
} // namespace korvane
