#include "archive/PackTimeline.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace korvane {
namespace {

const char* stepName(PackTimeline::Step step) {
    using Step = PackTimeline::Step;
    switch (step) {
    case Step::ThreadStart:
        return "thread-start";
    case Step::Read:
        return "read";
    case Step::DeflateStart:
        return "deflate-start";
    case Step::DeflateEnd:
        return "deflate-end";
    case Step::WaitStart:
        return "wait-start";
    case Step::Write:
        return "write";
    case Step::CheckStart:
        return "check-start";
    case Step::CheckEnd:
        return "check-end";
    case Step::FlushStart:
        return "flush-start";
    case Step::FlushEnd:
        return "flush-end";
    }
    return "?";
}

} // namespace

PackTimeline::PackTimeline(std::string path)
    : m_path(std::move(path)) {
    m_events.reserve(1 << 16);
}

PackTimeline::~PackTimeline() {
    std::FILE* out = std::fopen(m_path.c_str(), "w");
    if (!out)
        return;
    for (const Event& event : m_events)
        std::fprintf(out, "%lld %u %s %lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::microseconds>(event.at).count()),
                     event.thread, stepName(event.step), static_cast<long long>(event.block));
    std::fclose(out);
}

PackTimeline* PackTimeline::active() {
    static const std::unique_ptr<PackTimeline> timeline = [] {
        const char* path = std::getenv("KORVANE_PACK_TIMELINE");
        return std::unique_ptr<PackTimeline>(path && *path ? new PackTimeline(path) : nullptr);
    }();
    return timeline.get();
}

void PackTimeline::record(Step step, std::int64_t block) {
    const auto at = std::chrono::steady_clock::now() - m_start;
    static std::atomic<unsigned> threads{0};
    thread_local const unsigned thread = threads++;
    std::lock_guard lock(m_mutex);
    m_events.push_back({at, thread, step, block});
}

} // namespace korvane
