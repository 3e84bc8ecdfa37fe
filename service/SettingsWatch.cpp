#include "service/SettingsWatch.h"

#include <sys/stat.h>

namespace korvane {
namespace {

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool SettingsWatch::Version::operator==(const Version& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
}

std::optional<SettingsWatch::Version> SettingsWatch::versionNow() const {
    struct stat status {};
    if (::stat(m_path.c_str(), &status) != 0)
        return std::nullopt;
    return Version{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

} // namespace korvane
