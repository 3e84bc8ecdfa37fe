#pragma once

#include "tests/support/TemporaryFolder.h"

#include <string>

namespace korvane::testing {

// A folder that behaves as a CIFS share mounted on Linux often does: every change of mode is
// refused and no file can be made without a name. It is bindfs (FUSE) over a temporary folder,
// so it needs bindfs and the right to mount (root in CI); a test skips with why() without it.
class FuseShare {
public:
    FuseShare();
    ~FuseShare();
    FuseShare(const FuseShare&) = delete;
    FuseShare& operator=(const FuseShare&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_mountPoint; }
    // path + "/" + name
    std::string file(const std::string& name) const;

private:
    TemporaryFolder m_folder;
    std::string m_mountPoint;
    bool m_mounted = false;
    std::string m_why;
};

} // namespace korvane::testing

// Skips the test when the share could not be mounted, saying why.
#define KORVANE_SKIP_WITHOUT_FUSE_SHARE(share)                                                     \
    if (!(share).mounted())                                                                        \
    GTEST_SKIP() << "no FUSE share to stand for a CIFS one: " << (share).why()
