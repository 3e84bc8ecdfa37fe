#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace korvane {

class SourceReader;

// Deflates one stream on several threads: the input is cut into blocks, each deflated on its own
// with the 32 KiB before it as dictionary and ended on a byte boundary, so that the pieces, put
// together in order, form one raw Deflate stream. A fixed number of blocks is in flight.
class ParallelDeflate {
public:
    using Sink = std::function<void(std::string_view)>;
    static constexpr std::size_t kBlockSize = 1024 * 1024;
    // Blocks in flight: two for each thread keep every thread busy while the oldest is written;
    // the cap bounds memory on machines with many cores.
    static constexpr unsigned kMaxBlocksInFlight = 24;

    // level: 1 to 9, or -1 for zlib's default.
    ParallelDeflate(int level, unsigned threads);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Reads the whole source and hands the stream on to sink in order; returns the CRC-32 of the
    // source. Errors of the source or the sink come through as they were thrown.
    std::uint32_t compress(SourceReader& source, const Sink& sink);

private:
    struct Block;

    void work();
    void submit(Block& block);
    void awaitDone(Block& block);

    int m_level;
    std::vector<std::unique_ptr<Block>> m_blocks; // a ring: block n uses slot n % size
    std::mutex m_mutex;
    std::condition_variable m_blockReady;
    std::condition_variable m_blockDone;
    std::deque<Block*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace korvane
