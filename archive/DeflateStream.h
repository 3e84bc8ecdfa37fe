#pragma once

#include <zlib.h>

#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// A raw Deflate stream (no zlib header or checksum, 32 KiB window, memory level 8, default
// strategy) that hands its output on in pieces of at most outputBufferSize bytes.
class DeflateStream {
public:
    using Sink = std::function<void(std::string_view)>;
    static constexpr std::size_t kOutputBufferSize = 131070;

    // level: 0 to 9, or -1 for zlib's default (6).
    explicit DeflateStream(int level, std::size_t outputBufferSize = kOutputBufferSize);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void feed(std::string_view input, const Sink& sink) { run(input, Z_NO_FLUSH, sink); }
    // Hands on everything so far, ended on a byte boundary; the stream goes on.
    void flush(std::string_view input, const Sink& sink) { run(input, Z_SYNC_FLUSH, sink); }
    // Ends the stream; its last piece is handed on.
    void finish(std::string_view input, const Sink& sink) { run(input, Z_FINISH, sink); }
    // Starts a new stream that may refer back to dictionary, the bytes that precede its input.
    void restart(std::string_view dictionary);
    // What Deflate looks for in the input from here on. A change ends a Deflate block.
    enum class Search {
        Repeats, // any earlier string: for most data
        Runs,    // only the byte before, a fraction of the time: for pages of one byte repeated
        Nothing, // Huffman coding alone, same size in a fraction of the time: for patternless data
    };
    void search(Search what, const Sink& sink);

private:
    void run(std::string_view input, int flush, const Sink& sink);

    int m_level;
    int m_strategy = Z_DEFAULT_STRATEGY;
    z_stream m_stream{};
    std::string m_output;
    std::size_t m_pending = 0; // bytes of m_output not yet handed on
};

} // namespace korvane
