#include "platform/TempFile.h"

#include "platform/AsciiText.h"
#include "platform/FileError.h"
#include "platform/FileIO.h"
#include "platform/FileStatus.h"
#include "platform/Paths.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <system_error>

namespace korvane {
namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueLength = 6;

} // namespace

bool TempFile::isNamedTemporary(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueLength || !name.starts_with(prefix))
        return false;
    const std::string_view alphabet(kAlphabet);
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

void TempFile::removeStale(const std::string& folder, const std::string& prefix,
                           std::chrono::system_clock::time_point before) {
    const std::string where = folder.empty() ? "." : folder;
    std::vector<FolderEntry> entries;
    try {
        entries = folderEntries(where);
    } catch (const FileError&) {
        return; // the writer's own creation says what is wrong with the folder
    }
    for (const FolderEntry& entry : entries)
        if (entry.regularFile && isNamedTemporary(entry.name, prefix)) {
            const std::string path = pathIn(where, entry.name);
            const std::optional<FileStatus> status = fileStatus(path);
            if (status && !(status->attributes & kAttributeDirectory) && status->lastWrite < before)
                removeUnlessHeld(path);
        }
}

std::string TempFile::nameFor(const std::string& folder, const std::string& prefix,
                              std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(asciiUpper(c));
        hash *= 1099511628211ull;
    }
    constexpr std::size_t kLetters = sizeof(kAlphabet) - 1;
    std::string name = prefix;
    for (std::size_t i = 0; i < kUniqueLength; ++i, hash /= kLetters)
        name += kAlphabet[hash % kLetters];
    return pathIn(folder.empty() ? "." : folder, name);
}

std::string TempFile::uniqueName() const {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof(kAlphabet) - 2);
    std::string suffix(kUniqueLength, ' ');
    for (char& c : suffix)
        c = kAlphabet[pick(generator)];
    return pathIn(m_folder, m_prefix + suffix);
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
