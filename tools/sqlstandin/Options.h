#pragma once

#include "tools/sqlstandin/DrivePaths.h"
#include "tools/sqlstandin/ServerVersion.h"
#include "tools/sqlstandin/TlsSession.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvane::sqlstandin {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeededDatabase {
    std::string name;
    std::uint64_t megabytes = 1;
};

struct Options {
    std::string stateFolder;
    std::uint16_t port = 1433;
    Release release = Release::Sql2005;
    std::vector<SeededDatabase> databases;
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, std::string>> logins;
    std::string serverName = "SQLSTANDIN";
    std::string runAs; // USER[:GROUP] to write files as; empty: the account it was started as
    DrivePaths drives;
    bool verbose = false;
    bool stopAtEndOfInput = false;
    TlsMode tls = TlsMode::None;
    TlsProfile tlsProfile = TlsProfile::Tls12;
    std::string certificateFile; // PEM; with keyFile, needed for any TLS
    std::string keyFile;
};

// Throws UsageError saying what is wrong.
Options parseOptions(const std::vector<std::string>& arguments);
extern const char* const kUsage;

} // namespace korvane::sqlstandin
