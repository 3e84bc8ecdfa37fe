#include "archive/DeflateStream.h"

#include <stdexcept>

namespace korvane {

DeflateStream::DeflateStream(int level, std::size_t outputBufferSize)
    : m_level(level)
    , m_output(outputBufferSize, '\0') {
    constexpr int kRawWindowBits = -15;
    constexpr int kMemoryLevel = 8;
    if (deflateInit2(&m_stream, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start a Deflate stream");
}

DeflateStream::~DeflateStream() {
    deflateEnd(&m_stream);
}

void DeflateStream::run(std::string_view input, int flush, const Sink& sink) {
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    m_stream.avail_in = static_cast<uInt>(input.size());
    for (;;) {
        m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data() + m_pending);
        m_stream.avail_out = static_cast<uInt>(m_output.size() - m_pending);
        const int status = deflate(&m_stream, flush);
        if (status == Z_STREAM_ERROR)
            throw std::runtime_error("zlib refused the Deflate input");
        m_pending = m_output.size() - m_stream.avail_out;
        const bool done = status == Z_STREAM_END ||
                          (flush != Z_FINISH && m_stream.avail_in == 0 && m_stream.avail_out != 0);
        if (m_pending == m_output.size() || (done && flush != Z_NO_FLUSH && m_pending > 0)) {
            sink(std::string_view(m_output.data(), m_pending));
            m_pending = 0;
        }
        if (done)
            return;
    }
}

void DeflateStream::restart(std::string_view dictionary) {
    m_pending = 0;
    if (deflateReset(&m_stream) != Z_OK)
        throw std::runtime_error("zlib cannot restart a Deflate stream");
    if (!dictionary.empty() &&
        deflateSetDictionary(&m_stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size())) != Z_OK)
        throw std::runtime_error("zlib refused a Deflate dictionary");
}

void DeflateStream::search(Search what, const Sink& sink) {
    const int strategy = what == Search::Repeats ? Z_DEFAULT_STRATEGY
                         : what == Search::Runs  ? Z_RLE
                                                 : Z_HUFFMAN_ONLY;
    if (strategy == m_strategy)
        return;
    m_stream.avail_in = 0;
    for (;;) {
        m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data() + m_pending);
        m_stream.avail_out = static_cast<uInt>(m_output.size() - m_pending);
        const int status = deflateParams(&m_stream, m_level, strategy);
        m_pending = m_output.size() - m_stream.avail_out;
        if (status == Z_OK)
            break;
        // No room left for the end of the block: hand on what there is and go on.
        if (status != Z_BUF_ERROR || m_pending == 0)
            throw std::runtime_error("zlib refused a change of Deflate strategy");
        sink(std::string_view(m_output.data(), m_pending));
        m_pending = 0;
    }
    m_strategy = strategy;
}

} // namespace korvane
