#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace korvane {

// Tells whether the settings file changed since the service read it: another file in its place
// (every save of the programs is a rename over it) or a change in place (an editor's).
class SettingsWatch {
public:
    explicit SettingsWatch(std::string path)
        : m_path(std::move(path)) {}

    // The file as it is now counts as read.
    void markRead() { m_read = versionNow(); }
    bool changed() const { return versionNow() != m_read; }

private:
    struct Version {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Version& other) const;
    };
    std::optional<Version> versionNow() const;

    std::string m_path;
    std::optional<Version> m_read;
};

} // namespace korvane
