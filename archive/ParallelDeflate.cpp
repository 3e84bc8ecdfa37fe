#include "archive/ParallelDeflate.h"

#include "archive/DeflateStream.h"
#include "archive/SourceReader.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

namespace korvane {
namespace {

constexpr std::size_t kWindowSize = 32 * 1024;

} // namespace

struct ParallelDeflate::Block {
    std::vector<char> input = std::vector<char>(kBlockSize);
    std::size_t size = 0;
    std::string dictionary;
    bool last = false;
    std::string output;
    std::uint32_t crc = 0;
    bool done = false;
    std::exception_ptr error;
};

ParallelDeflate::ParallelDeflate(int level, unsigned threads)
    : m_level(level) {
    threads = std::max(threads, 1u);
    for (unsigned i = 0; i < std::clamp(2 * threads, 2u, kMaxBlocksInFlight); ++i)
        m_blocks.push_back(std::make_unique<Block>());
    // Under a limit on threads the work goes on with those that could start.
    try {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        if (m_threads.empty())
            throw;
    }
}

ParallelDeflate::~ParallelDeflate() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_blockReady.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ParallelDeflate::work() {
    std::optional<DeflateStream> stream; // started with the first block, where its error can go
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_blockReady.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            block = m_queue.front();
            m_queue.pop_front();
        }
        try {
            const std::string_view input(block->input.data(), block->size);
            const auto collect = [&](std::string_view piece) {
                block->output.append(piece);
            };
            block->crc = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())));
            if (!stream)
                stream.emplace(m_level);
            stream->restart(block->dictionary);
            if (block->last)
                stream->finish(input, collect);
            else
                stream->flush(input, collect);
        } catch (...) {
            block->error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            block->done = true;
        }
        m_blockDone.notify_all();
    }
}

void ParallelDeflate::submit(Block& block) {
    block.output.clear();
    block.done = false;
    block.error = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&block);
    }
    m_blockReady.notify_one();
}

void ParallelDeflate::awaitDone(Block& block) {
    std::unique_lock lock(m_mutex);
    m_blockDone.wait(lock, [&] { return block.done; });
    if (block.error)
        std::rethrow_exception(block.error);
}

std::uint32_t ParallelDeflate::compress(SourceReader& source, const Sink& sink) {
    std::uint32_t crc = 0;
    std::uint64_t submitted = 0;
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    const auto writeOldest = [&] {
        Block& block = *m_blocks[written++ % m_blocks.size()];
        awaitDone(block);
        sink(block.output);
        crc = static_cast<std::uint32_t>(
            crc32_combine(crc, block.crc, static_cast<z_off_t>(block.size)));
    };
    const Block* previous = nullptr;
    while (read < source.size()) {
        if (submitted - written == m_blocks.size())
            writeOldest();
        Block& block = *m_blocks[submitted % m_blocks.size()];
        block.size = source.readBlock(block.input.data(), block.input.size());
        read += block.size;
        block.last = read == source.size();
        block.dictionary.clear();
        if (previous) {
            const std::size_t kept = std::min(previous->size, kWindowSize);
            block.dictionary.assign(previous->input.data() + previous->size - kept, kept);
        }
        submit(block);
        previous = &block;
        ++submitted;
    }
    while (written < submitted)
        writeOldest();
    return crc;
}

} // namespace korvane
