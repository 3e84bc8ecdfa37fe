#pragma once

#include "archive/EntryCheck.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace korvane {

class ArchiveWriter;
class SourceReader;

// Deflates one stream on several threads: the input is cut into blocks, each deflated on its own
// with the 32 KiB before it as dictionary and ended on a byte boundary, so that the pieces, put
// together in order, form one raw Deflate stream. A fixed number of blocks is in flight. The
// threads run at background priority.
class ParallelDeflate {
public:
    static constexpr std::size_t kBlockSize = 1024 * 1024;
    // Blocks in flight: two for each thread keep every thread busy while the oldest is written;
    // the cap bounds memory on machines with many cores.
    static constexpr unsigned kMaxBlocksInFlight = 24;

    // level: 1 to 9, or -1 for zlib's default.
    ParallelDeflate(int level, unsigned threads);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Reads the whole source and appends the stream to archive in order; returns the CRC-32 of
    // the source. With check, every block, once written, is read back and inflated on a thread of
    // the pool and compared with the source file; the stream is whole when all blocks match.
    // Errors of the source, the archive or the check come through as they were thrown. One
    // stream for each object.
    std::uint32_t compress(SourceReader& source, ArchiveWriter& archive, bool check);

private:
    struct Block;

    void work();
    void runCheck(std::unique_lock<std::mutex>& lock, std::optional<EntryCheck>& check);
    void submit(Block& block);
    void awaitDeflated(Block& block);
    void submitCheck(const EntryCheck::Part& part);
    void awaitChecks();

    int m_level;
    std::vector<std::unique_ptr<Block>> m_blocks; // a ring: block n uses slot n % size
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_progress; // a block deflated or a check ended
    std::deque<Block*> m_queue;
    std::deque<EntryCheck::Part> m_checks; // taken before blocks: short, and they hold up the end
    unsigned m_checksRunning = 0;
    std::exception_ptr m_checkError;
    const SourceReader* m_checkedSource = nullptr;
    const ArchiveWriter* m_checkedArchive = nullptr;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace korvane
