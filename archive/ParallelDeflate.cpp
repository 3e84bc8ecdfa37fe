#include "archive/ParallelDeflate.h"

#include "archive/ArchiveWriter.h"
#include "archive/DeflateStream.h"
#include "archive/PackTimeline.h"
#include "archive/SourceReader.h"
#include "platform/WorkerThreads.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace korvane {
namespace {

constexpr std::size_t kWindowSize = 32 * 1024;
// The pieces only go on into the block's own output: a small buffer serves.
constexpr std::size_t kPieceSize = 16 * 1024;

// Backups are made of pages; the pages of compressed or encrypted data have no repeats to find.
constexpr std::size_t kPageSize = 8 * 1024;

// Bytes sampled across the page take nearly every value only when they have no pattern; text,
// numbers and empty space take far fewer.
bool looksPatternless(std::string_view page) {
    constexpr std::size_t kStride = 7; // not a divisor of record sizes, so fields do not line up
    constexpr unsigned kPatternlessValues = 240;
    bool seen[256] = {};
    unsigned values = 0;
    for (std::size_t i = 0; i < page.size(); i += kStride) {
        bool& value = seen[static_cast<unsigned char>(page[i])];
        values += !value;
        value = true;
    }
    return values >= kPatternlessValues;
}

// Deflate finds repeats at most 32 KiB back: a few samples of the page looked up there tell
// whether a page without pattern repeats earlier data (a blob stored twice, say).
bool repeatsEarlierData(std::string_view dictionary, std::string_view input, std::size_t page) {
    constexpr std::size_t kSamples = 4;
    constexpr std::size_t kSampleLength = 8;
    const std::size_t pageSize = std::min(kPageSize, input.size() - page);
    if (pageSize < kSamples * kSampleLength)
        return true; // too short to tell
    for (std::size_t i = 0; i < kSamples; ++i) {
        const std::size_t at = page + i * (pageSize / kSamples);
        const std::string_view sample = input.substr(at, kSampleLength);
        const std::size_t from = at > kWindowSize ? at - kWindowSize : 0;
        // Only occurrences that start before the sample itself.
        if (input.substr(from, at - from + kSampleLength - 1).find(sample) !=
            std::string_view::npos)
            return true;
        if (at < kWindowSize &&
            dictionary.substr(dictionary.size() - std::min(dictionary.size(), kWindowSize - at))
                    .find(sample) != std::string_view::npos)
            return true;
    }
    return false;
}

bool oneByteRepeated(std::string_view page) {
    return page.substr(1) == page.substr(0, page.size() - 1);
}

DeflateStream::Search searchFor(std::string_view dictionary, std::string_view input,
                                std::size_t page) {
    using Search = DeflateStream::Search;
    const std::string_view bytes = input.substr(page, kPageSize);
    if (oneByteRepeated(bytes))
        return Search::Runs;
    if (looksPatternless(bytes) && !repeatsEarlierData(dictionary, input, page))
        return Search::Nothing;
    return Search::Repeats;
}

// Deflates the block run by run of pages alike, each searched only for what it may hold.
void deflatePages(DeflateStream& stream, std::string_view dictionary, std::string_view input,
                  bool last, const DeflateStream::Sink& sink) {
    std::size_t runStart = 0;
    do {
        const DeflateStream::Search search =
            input.empty() ? DeflateStream::Search::Repeats : searchFor(dictionary, input, runStart);
        std::size_t runEnd = std::min(runStart + kPageSize, input.size());
        while (runEnd < input.size() && searchFor(dictionary, input, runEnd) == search)
            runEnd = std::min(runEnd + kPageSize, input.size());
        stream.search(search, sink);
        const std::string_view run = input.substr(runStart, runEnd - runStart);
        if (runEnd < input.size())
            stream.feed(run, sink);
        else if (last)
            stream.finish(run, sink);
        else
            stream.flush(run, sink);
        runStart = runEnd;
    } while (runStart < input.size());
}

std::int64_t blockNumber(std::uint64_t from) {
    return static_cast<std::int64_t>(from / ParallelDeflate::kBlockSize);
}

} // namespace

struct ParallelDeflate::Block {
    // Room for the output of incompressible data from the start: growing it block by block
    // would leave freed buffers behind on every thread.
    Block() { output.reserve(compressBound(kBlockSize) + 64); }

    std::vector<char> input = std::vector<char>(kBlockSize);
    std::size_t size = 0;
    std::uint64_t from = 0; // where the block begins in the source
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
    m_workReady.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ParallelDeflate::work() {
    runAtBackgroundPriority();
    PackTimeline::mark(PackTimeline::Step::ThreadStart);
    // Started with the first task, where their errors can go.
    std::optional<DeflateStream> stream;
    std::optional<EntryCheck> check;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_workReady.wait(lock, [&] { return m_stopping || !m_checks.empty() || !m_queue.empty(); });
        if (m_stopping)
            return;
        if (!m_checks.empty()) {
            runCheck(lock, check);
            continue;
        }
        Block* block = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        PackTimeline::mark(PackTimeline::Step::DeflateStart, blockNumber(block->from));
        try {
            const std::string_view input(block->input.data(), block->size);
            const auto collect = [&](std::string_view piece) {
                block->output.append(piece);
            };
            block->crc = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())));
            if (!stream)
                stream.emplace(m_level, kPieceSize);
            stream->restart(block->dictionary);
            deflatePages(*stream, block->dictionary, input, block->last, collect);
        } catch (...) {
            block->error = std::current_exception();
        }
        PackTimeline::mark(PackTimeline::Step::DeflateEnd, blockNumber(block->from));
        lock.lock();
        block->done = true;
        lock.unlock();
        m_progress.notify_all();
    }
}

void ParallelDeflate::runCheck(std::unique_lock<std::mutex>& lock,
                               std::optional<EntryCheck>& check) {
    const EntryCheck::Part part = m_checks.front();
    m_checks.pop_front();
    ++m_checksRunning;
    lock.unlock();
    PackTimeline::mark(PackTimeline::Step::CheckStart, blockNumber(part.from));
    std::exception_ptr error;
    try {
        if (!check)
            check.emplace();
        check->checkDeflated(*m_checkedArchive, *m_checkedSource, part);
    } catch (...) {
        error = std::current_exception();
    }
    PackTimeline::mark(PackTimeline::Step::CheckEnd, blockNumber(part.from));
    lock.lock();
    --m_checksRunning;
    if (error && !m_checkError)
        m_checkError = error;
    lock.unlock();
    m_progress.notify_all();
}

void ParallelDeflate::submit(Block& block) {
    block.output.clear();
    block.done = false;
    block.error = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&block);
    }
    m_workReady.notify_one();
}

void ParallelDeflate::awaitDeflated(Block& block) {
    std::unique_lock lock(m_mutex);
    m_progress.wait(lock, [&] { return block.done || m_checkError; });
    if (m_checkError)
        std::rethrow_exception(m_checkError); // no use going on
    if (block.error)
        std::rethrow_exception(block.error);
}

void ParallelDeflate::submitCheck(const EntryCheck::Part& part) {
    {
        std::lock_guard lock(m_mutex);
        m_checks.push_back(part);
    }
    m_workReady.notify_one();
}

void ParallelDeflate::awaitChecks() {
    std::unique_lock lock(m_mutex);
    m_progress.wait(lock,
                    [&] { return (m_checks.empty() && m_checksRunning == 0) || m_checkError; });
    if (m_checkError)
        std::rethrow_exception(m_checkError);
}

std::uint32_t ParallelDeflate::compress(SourceReader& source, ArchiveWriter& archive, bool check) {
    m_checkedSource = &source;
    m_checkedArchive = &archive;
    std::uint32_t crc = 0;
    std::uint64_t submitted = 0;
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    const auto writeOldest = [&] {
        Block& block = *m_blocks[written % m_blocks.size()];
        PackTimeline::mark(PackTimeline::Step::WaitStart, static_cast<std::int64_t>(written));
        awaitDeflated(block);
        const std::uint64_t position = archive.position();
        archive.write(block.output);
        PackTimeline::mark(PackTimeline::Step::Write, static_cast<std::int64_t>(written++));
        if (check)
            submitCheck({position, block.output.size(), block.from, block.size, block.last});
        crc = static_cast<std::uint32_t>(
            crc32_combine(crc, block.crc, static_cast<z_off_t>(block.size)));
    };
    const Block* previous = nullptr;
    while (read < source.size()) {
        if (submitted - written == m_blocks.size())
            writeOldest();
        Block& block = *m_blocks[submitted % m_blocks.size()];
        block.from = read;
        block.size = source.readBlock(block.input.data(), block.input.size());
        read += block.size;
        PackTimeline::mark(PackTimeline::Step::Read, static_cast<std::int64_t>(submitted));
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
    if (check)
        awaitChecks();
    return crc;
}

} // namespace korvane
