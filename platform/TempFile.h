#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

namespace korvane {

// The one prefix of this system's named temporary files, so that its own leftovers are known.
inline constexpr char kTempFilePrefix[] = ".korvane-";

// Permissions of a file that a commit creates; a replaced file keeps its own.
enum class NewFilePermissions {
    OwnerOnly, // read and write for the owner alone: files that hold secrets
    Backup,    // backupFileMode, whatever the umask: a backup holds every row of its database
    Default,   // what the process's umask allows
};

// A new file in a chosen folder that disappears unless it is committed over its target. Where the
// file system allows it the file has no name until the commit, so not even a crash leaves it
// behind; elsewhere it is named with the prefix and removed on destruction, and the writer holds
// it so that another's cleaning up can tell it from one that a crash left behind.
class TempFile {
public:
    // Removes the files in the folder stale for `staleAfter` first. Throws FileError when the
    // folder does not accept a new file.
    TempFile(const std::string& folder, const std::string& prefix, NewFilePermissions permissions);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // The open file: its descriptor, or on Windows its handle, which always fits in 32 bits.
    int descriptor() const { return m_descriptor; }

    // Writes at the current position; throws FileError with the system's reason.
    void write(std::string_view bytes);
    // Writes at an absolute position without moving the current one.
    void writeAt(std::uint64_t position, std::string_view bytes);
    std::uint64_t size() const;
    // Reads up to count bytes at an absolute position, fewer only at the end of the file. Safe
    // from any thread while another writes elsewhere in the file. Throws FileError.
    std::size_t readAt(std::uint64_t position, char* buffer, std::size_t count) const;

    // Flushes the content to disk and renames it over target in one step. Throws FileError; on
    // failure the target is left as it was and the temporary file is removed.
    void commitAs(const std::string& target);
    // Flushes the content to disk and gives it the name target unless a file of that name exists;
    // false then, and the temporary file is removed. Throws FileError on any other failure.
    bool commitAsNew(const std::string& target);

    // Removes the named temporary files of this prefix in the folder that nobody holds and that
    // were last written before `before`; nothing else, and quietly nothing when it cannot.
    static void removeStale(const std::string& folder, const std::string& prefix,
                            std::chrono::system_clock::time_point before);
    // Long enough for a writer on a share whose locks this system cannot see to write again.
    static constexpr std::chrono::hours staleAfter{1};
    // A name in the folder of the form the named temporary files of the prefix have, the same for
    // one key in any ASCII case: a file that must be found by its key, but that removeStale may
    // take away once nobody holds it.
    static std::string nameFor(const std::string& folder, const std::string& prefix,
                               std::string_view key);

private:
    static bool isNamedTemporary(const std::string& name, const std::string& prefix);
    // Each system's side: removes the file unless a writer holds it.
    static void removeUnlessHeld(const std::string& path);
    bool placeWithoutReplacing(const std::string& target);
    void flushInTheBackground();
    void awaitBackgroundFlush();
    // Waits for a flush in the background, then flushes everything; throws what either met.
    void flushToDisk(const std::string& target);
    // The system's own flush of the file's data and metadata: 0, or the reason it failed.
    static int syncToDisk(int descriptor);
    std::string uniqueName() const;
    void discard();

    std::string m_folder;
    std::string m_prefix;
    std::string m_namedPath; // empty while the file has no name
    int m_descriptor = -1;
    std::uint64_t m_written = 0;      // bytes written at the current position
    std::uint64_t m_writebackEnd = 0; // where the disk writes already started reach
    std::future<int> m_flush;         // a flush that runs while writing goes on: its errno
    int m_flushError = 0;
};

} // namespace korvane
