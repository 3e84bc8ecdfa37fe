#include "tools/sqlstandin/Account.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace korvane::sqlstandin {
namespace {

std::optional<unsigned> numberOf(const std::string& text) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

struct Account {
    uid_t user;
    gid_t group;
};

Account resolve(const std::string& account) {
    const std::size_t colon = account.find(':');
    const std::string userName = account.substr(0, colon);
    Account resolved{};
    if (const passwd* entry = ::getpwnam(userName.c_str())) {
        resolved = {entry->pw_uid, entry->pw_gid};
    } else if (const auto number = numberOf(userName)) {
        resolved.user = *number;
        const passwd* byNumber = ::getpwuid(*number);
        if (byNumber == nullptr && colon == std::string::npos)
            throw std::runtime_error("--run-as " + account + ": give a group for user number " +
                                     userName);
        resolved.group = byNumber ? byNumber->pw_gid : 0;
    } else {
        throw std::runtime_error("--run-as " + account + ": no such user: " + userName);
    }
    if (colon == std::string::npos)
        return resolved;
    const std::string groupName = account.substr(colon + 1);
    if (const group* entry = ::getgrnam(groupName.c_str()))
        resolved.group = entry->gr_gid;
    else if (const auto number = numberOf(groupName))
        resolved.group = *number;
    else
        throw std::runtime_error("--run-as " + account + ": no such group: " + groupName);
    return resolved;
}

void handOver(const std::string& path, const Account& account) {
    if (::lchown(path.c_str(), account.user, account.group) != 0)
        throw std::runtime_error("cannot hand " + path +
                                 " to the account: " + std::strerror(errno));
}

} // namespace

void runAsAccount(const std::string& account, const std::string& stateFolder) {
    const Account wanted = resolve(account);
    if (::geteuid() != 0)
        throw std::runtime_error("--run-as needs the server started as root");
    handOver(stateFolder, wanted);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stateFolder))
        handOver(entry.path().string(), wanted);
    if (::setgroups(1, &wanted.group) != 0 || ::setgid(wanted.group) != 0 ||
        ::setuid(wanted.user) != 0)
        throw std::runtime_error("cannot drop to the account " + account + ": " +
                                 std::strerror(errno));
}

} // namespace korvane::sqlstandin
