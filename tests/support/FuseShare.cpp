#include "tests/support/FuseShare.h"

#include "tests/support/ProgramRun.h"

#include <filesystem>

namespace korvane::testing {

FuseShare::FuseShare()
    : m_mountPoint(m_folder.file("share")) {
    std::filesystem::create_directory(m_folder.file("files"));
    std::filesystem::create_directory(m_mountPoint);
    // bindfs stays in the background with what it was given as its output: a file, so that the
    // run ends.
    const std::string log = m_folder.file("bindfs.log");
    const ProgramRun run =
        runProgram({"sh", "-c", "bindfs --chmod-deny --chown-deny \"$0\" \"$1\" >\"$2\" 2>&1",
                    m_folder.file("files"), m_mountPoint, log});
    m_mounted = run.exitCode == 0;
    if (!m_mounted)
        m_why = readBytes(log);
}

FuseShare::~FuseShare() {
    if (m_mounted)
        runProgram({"fusermount", "-u", "-z",
                    m_mountPoint}); // lazily: a file still open in a failed test would keep it busy
}

std::string FuseShare::file(const std::string& name) const {
    return m_mountPoint + "/" + name;
}

} // namespace korvane::testing
