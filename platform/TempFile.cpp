#include "platform/TempFile.h"

#include "platform/FileError.h"
#include "platform/Paths.h"

#include <chrono>
#include <random>
#include <system_error>

namespace korvane {

std::string TempFile::uniqueName() const {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kAlphabet[pick(generator)];
    const bool endsInSeparator = isPathSeparator(m_folder.back());
    return m_folder + (endsInSeparator ? "" : std::string(1, nativeSeparator())) + m_prefix +
           suffix;
}

// The disk's own cache is emptied only by a flush; one that runs meanwhile on another thread
// leaves little for the flush before the commit.
void TempFile::flushInTheBackground() {
    if (m_flush.valid() && m_flush.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    awaitBackgroundFlush();
    const int descriptor = m_descriptor;
    try {
        m_flush = std::async(std::launch::async, [descriptor] { return syncToDisk(descriptor); });
    } catch (const std::system_error&) {
        // No thread to spare: the flush before the commit does all of it.
    }
}

// A failure is kept for the commit: the system reports it only once.
void TempFile::awaitBackgroundFlush() {
    if (!m_flush.valid())
        return;
    if (const int error = m_flush.get(); error != 0 && m_flushError == 0)
        m_flushError = error;
}

void TempFile::flushToDisk(const std::string& target) {
    awaitBackgroundFlush();
    if (m_flushError != 0)
        throw FileError("Cannot write", target, m_flushError);
    if (const int error = syncToDisk(m_descriptor); error != 0)
        throw FileError("Cannot write", target, error);
}

} // namespace korvane
