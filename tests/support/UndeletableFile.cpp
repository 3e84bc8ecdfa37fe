#include "tests/support/UndeletableFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvane::testing {
namespace {

bool setImmutable(const std::string& path, bool on) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

} // namespace

UndeletableFile::UndeletableFile(std::string path)
    : m_path(std::move(path))
    , m_held(setImmutable(m_path, true)) {}

UndeletableFile::~UndeletableFile() {
    if (m_held)
        setImmutable(m_path, false);
}

} // namespace korvane::testing
