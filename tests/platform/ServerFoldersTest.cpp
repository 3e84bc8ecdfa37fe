#include "platform/ServerFolders.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/Umask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

using testing::TemporaryFolder;
using testing::Umask;
using testing::writeBytes;

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// A group other than the process's own that it may give a folder: any for root, else one of its
// supplementary groups.
std::optional<gid_t> otherGroup() {
    if (::geteuid() == 0)
        return ::getegid() == 65534 ? 1 : 65534;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups)
        if (group != ::getegid())
            return group;
    return std::nullopt;
}

TEST(ServerFolders, EveryNewFolderTakesTheParentsGroupAndShutsOutTheOthersWhateverTheUmask) {
    const std::optional<gid_t> group = otherGroup();
    if (!group)
        GTEST_SKIP() << "the process has no group besides its own to give a folder";
    struct Case {
        mode_t parentMode;
        mode_t umask;
    };
    for (const Case& c :
         {Case{02775, 022}, Case{02775, 077}, Case{0775, 002}, Case{0750, 077}, Case{0755, 022}}) {
        SCOPED_TRACE(std::to_string(c.parentMode) + " " + std::to_string(c.umask));
        TemporaryFolder folder;
        const std::string shared = folder.file("backups");
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), *group), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.parentMode), 0);
        const Umask umask(c.umask);

        std::error_code error;
        EXPECT_TRUE(createServerFolders(shared + "/SALES/2026/", error)) << error.message();
        for (const std::string& made : {shared + "/SALES", shared + "/SALES/2026"}) {
            const struct stat status = statusOf(made);
            EXPECT_EQ(status.st_mode & 07777, 02770u) << made;
            EXPECT_EQ(status.st_gid, *group) << made;
        }
    }
}

TEST(ServerFolders, TheServersBackupFileIsTheOwnersAndTheGroupsToRead) {
    TemporaryFolder folder;
    const std::string bak = folder.file("SALES.bak");
    for (const mode_t mode : {0644, 0666, 0600}) {
        writeBytes(bak, "backup");
        ASSERT_EQ(::chmod(bak.c_str(), mode), 0);
        restrictBackupFile(bak);
        EXPECT_EQ(statusOf(bak).st_mode & 07777, 0640u) << mode;
    }
    restrictBackupFile(folder.file("none.bak")); // nothing to do, and nothing said
}

TEST(ServerFolders, AFolderAlreadyThereIsLeftAsItIsAndAFileInTheWayFails) {
    TemporaryFolder folder;
    const std::string existing = folder.file("kept");
    std::filesystem::create_directory(existing);
    ASSERT_EQ(::chmod(existing.c_str(), 0700), 0);
    std::error_code error;
    EXPECT_TRUE(createServerFolders(existing, error));
    EXPECT_EQ(statusOf(existing).st_mode & 07777, 0700u);

    writeBytes(folder.file("file"), "x");
    EXPECT_FALSE(createServerFolders(folder.file("file"), error));
    EXPECT_EQ(error.value(), ENOTDIR);
    EXPECT_FALSE(createServerFolders(folder.file("file") + "/below", error));
    EXPECT_EQ(error.value(), ENOTDIR);
    EXPECT_FALSE(createServerFolders("", error));
}

} // namespace
} // namespace korvane
