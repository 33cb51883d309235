/*
 * Compresses and decompresses with zlib, either between memory buffers or from file to file. All
 * four operations run the same cycle: refill the input once zlib has used it up, offer an empty
 * output buffer, call zlib, then take what it produced. The memory versions feed zlib through
 * Input and collect the bytes in the Result; the file versions read and write in chunks and use
 * the Result for the outcome alone. Decompression accepts several gzip members in a row and holds
 * their joint output to the caller's limit.
 */
#include "platform/foundation/Gzip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include <algorithm>
#include <climits>

namespace fnd {
namespace {

// The largest window zlib has, 32 KB, so inflate can read streams made with any window size; used
// as it is, it selects zlib framing.
constexpr int kWindowBits = 15;
constexpr int kGzipWindowBits = kWindowBits + 16;  // zlib's switch for gzip framing
constexpr std::size_t kChunk = 64 * 1024;

// Starts from a fresh Result, so output gathered before the failure is not handed out.
Gzip::Result failure(Gzip::Status status, std::string message) {
    Gzip::Result r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

// zlib leaves msg null for many errors, hence the fallback.
std::string zlibMessage(const z_stream& zs, const char* fallback) {
    return zs.msg ? zs.msg : fallback;
}

// zlib counts in uInt; longer buffers are handed over in slices.
class Input {
  public:
    // Keeps a pointer into the caller's bytes, which must outlive this object.
    explicit Input(std::string_view bytes)
        : next_(reinterpret_cast<const Bytef*>(bytes.data())), left_(bytes.size()) {}

    void refill(z_stream& zs) {
        // Waits until zlib has used the whole slice; replacing next_in earlier would skip bytes.
        if (zs.avail_in > 0 || left_ == 0) return;
        // 5,000,000,000 bytes go over as a slice of 4,294,967,295 and then one of 705,032,705.
        std::size_t n = std::min<std::size_t>(left_, UINT_MAX);
        // zlib declares next_in without const but does not write through it.
        zs.next_in = const_cast<Bytef*>(next_);
        zs.avail_in = static_cast<uInt>(n);
        next_ += n;
        left_ -= n;
    }
    // Bytes not yet consumed by zlib; they lie contiguous from `rest()`.
    std::size_t remaining(const z_stream& zs) const { return zs.avail_in + left_; }
    // With the current slice used up, the unread bytes start at next_, directly behind it.
    const Bytef* rest(const z_stream& zs) const { return zs.avail_in > 0 ? zs.next_in : next_; }

  private:
    const Bytef* next_;
    std::size_t left_;
};

}  // namespace

Gzip::Result Gzip::compress(std::string_view bytes, int level, Framing framing) {
    z_stream zs{};
    int bits = framing == Framing::Gzip ? kGzipWindowBits : kWindowBits;
    if (deflateInit2(&zs, level, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return failure(Status::Failed, zlibMessage(zs, "cannot start compression"));

    Result result;
    result.bytes.reserve(deflateBound(&zs, bytes.size()));
    Input input(bytes);
    std::string buffer(kChunk, '\0');
    int rc;
    do {
        input.refill(zs);
        // Equal counts mean that the last slice is with zlib, so the stream can be finished. This
        // stays true in later rounds, as zlib requires once Z_FINISH was given. Empty input
        // finishes at once and still gives a valid stream.
        int flush = input.remaining(zs) == zs.avail_in ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = static_cast<uInt>(buffer.size());
        rc = deflate(&zs, flush);
        // avail_out is what zlib left unused, so the difference is what this round produced.
        result.bytes.append(buffer.data(), buffer.size() - zs.avail_out);
    } while (rc == Z_OK || rc == Z_BUF_ERROR);
    deflateEnd(&zs);
    // Z_STREAM_END is the one code that says the trailer was written; other codes that leave the
    // loop are failures.
    if (rc != Z_STREAM_END) return failure(Status::Failed, "compression failed");
    return result;
}

Gzip::Result Gzip::decompress(std::string_view bytes, std::size_t maxOutput, Framing framing) {
    z_stream zs{};
    if (inflateInit2(&zs, framing == Framing::Gzip ? kGzipWindowBits : kWindowBits) != Z_OK)
        return failure(Status::Failed, zlibMessage(zs, "cannot start decompression"));

    Result result;
    Input input(bytes);
    std::string buffer(kChunk, '\0');
    // Releases the stream on the way out. The argument is built before the call, so zlib's message
    // has been copied by then.
    auto finish = [&](Result r) {
        inflateEnd(&zs);
        return r;
    };
    while (true) {
        input.refill(zs);
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = static_cast<uInt>(buffer.size());
        int rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = buffer.size() - zs.avail_out;
        // Checked before appending, so the result does not grow past the limit. With a limit of
        // 100000, the first 65536 bytes pass and a second full chunk, 131072 in all, is refused;
        // exactly 100000 is allowed.
        if (result.bytes.size() + produced > maxOutput)
            return finish(failure(Status::TooLarge, "output larger than allowed"));
        result.bytes.append(buffer.data(), produced);

        switch (rc) {
            case Z_OK:
                continue;
            case Z_STREAM_END: {
                // inflate stops right behind the stream's trailer, so whatever remains is not part
                // of it.
                std::size_t remaining = input.remaining(zs);
                if (remaining == 0) return finish(std::move(result));
                const Bytef* next = input.rest(zs);
                // Another gzip member follows, as `cat a.gz b.gz` makes.
                if (framing == Framing::Gzip && remaining >= 2 && next[0] == 0x1f &&
                    next[1] == 0x8b) {
                    // Readies the stream for the next member but keeps next_in and avail_in, so
                    // reading goes on where it stopped.
                    inflateReset(&zs);
                    continue;
                }
                return finish(failure(Status::Corrupt, "data after the end of the stream"));
            }
            // The output buffer is empty in every round, so a stall points to the input. Empty
            // input ends here too, as Truncated.
            case Z_BUF_ERROR:
                // No progress possible: with no input left the stream is cut short.
                if (input.remaining(zs) == 0)
                    return finish(failure(Status::Truncated, "compressed data ends early"));
                return finish(failure(Status::Failed, "decompression stalled"));
            case Z_DATA_ERROR:
            // The stream asks for a preset dictionary, which this interface has no way to supply.
            case Z_NEED_DICT:
                return finish(failure(Status::Corrupt, zlibMessage(zs, "invalid compressed data")));
            default:
                return finish(failure(Status::Failed, zlibMessage(zs, "decompression failed")));
        }
    }
}

// Reads gzip framing and holds one chunk each of input and output, whatever the file size. Input
// and output must be different files, since opening the output empties it before anything is read.
Gzip::Result Gzip::decompressFile(const std::filesystem::path& input,
                                  const std::filesystem::path& output, std::size_t maxOutput) {
    std::FILE* in = std::fopen(input.c_str(), "rbe");
    if (!in) return failure(Status::Failed, "cannot open the compressed file");
    // O_NOFOLLOW makes the open fail when the output name is a symbolic link, and a newly created
    // file is readable by its owner alone.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        // fdopen takes over the descriptor when it succeeds; after a failure it must be closed
        // here.
        if (fd >= 0) ::close(fd);
        std::fclose(in);
        return failure(Status::Failed, "cannot create the output file");
    }
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) {
        std::fclose(in);
        std::fclose(out);
        std::error_code ec;
        std::filesystem::remove(output, ec);
        return failure(Status::Failed, zlibMessage(zs, "cannot start decompression"));
    }
    std::string inBuffer(kChunk, '\0');
    std::string outBuffer(kChunk, '\0');
    std::size_t written = 0;
    bool atEnd = false;  // the input file is read to its end
    Result result;
    auto fail = [&](Status status, std::string message) {
        result = failure(status, std::move(message));
    };
    bool done = false;
    while (!done && result.ok()) {
        if (zs.avail_in == 0 && !atEnd) {
            const std::size_t n = std::fread(inBuffer.data(), 1, inBuffer.size(), in);
            // A short read means the end of the file or an error, and ferror tells which.
            if (n < inBuffer.size()) {
                if (std::ferror(in)) {
                    fail(Status::Failed, "cannot read the compressed file");
                    break;
                }
                atEnd = true;
            }
            zs.next_in = reinterpret_cast<Bytef*>(inBuffer.data());
            zs.avail_in = static_cast<uInt>(n);
        }
        zs.next_out = reinterpret_cast<Bytef*>(outBuffer.data());
        zs.avail_out = static_cast<uInt>(outBuffer.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = outBuffer.size() - zs.avail_out;
        // Written as a subtraction so that a very large limit cannot overflow a sum; `written`
        // stays at or below maxOutput, so the difference does not wrap.
        if (produced > maxOutput - written) {
            fail(Status::TooLarge, "output larger than allowed");
            break;
        }
        if (std::fwrite(outBuffer.data(), 1, produced, out) != produced) {
            fail(Status::Failed, "cannot write the output file");
            break;
        }
        written += produced;
        switch (rc) {
            case Z_OK:
                break;
            case Z_STREAM_END:
                // The member ended exactly where the buffer did, so more must be read before
                // deciding what follows. The buffer is used up and can be overwritten.
                if (zs.avail_in == 0 && !atEnd) {
                    // Peek whether another member follows.
                    const std::size_t n = std::fread(inBuffer.data(), 1, inBuffer.size(), in);
                    if (n < inBuffer.size()) atEnd = true;
                    zs.next_in = reinterpret_cast<Bytef*>(inBuffer.data());
                    zs.avail_in = static_cast<uInt>(n);
                }
                if (zs.avail_in == 0) {
                    done = true;
                } else if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b) {
                    inflateReset(&zs);
                } else {
                    fail(Status::Corrupt, "data after the end of the stream");
                }
                break;
            case Z_BUF_ERROR:
                // With the buffer empty but the file not at its end this is no error: the next
                // round reads on.
                if (zs.avail_in == 0 && atEnd)
                    fail(Status::Truncated, "compressed data ends early");
                else if (zs.avail_in != 0)
                    fail(Status::Failed, "decompression stalled");
                break;
            case Z_DATA_ERROR:
            case Z_NEED_DICT:
                fail(Status::Corrupt, zlibMessage(zs, "invalid compressed data"));
                break;
            default:
                fail(Status::Failed, zlibMessage(zs, "decompression failed"));
        }
        // All input is used and zlib left room in the output, so it holds nothing back and the
        // stream lacks its end. A full output buffer may hide pending data, so that case gets
        // another round.
        if (!done && result.ok() && zs.avail_in == 0 && atEnd && rc != Z_STREAM_END &&
            zs.avail_out != 0)
            fail(Status::Truncated, "compressed data ends early");
    }
    inflateEnd(&zs);
    std::fclose(in);
    // fclose writes out stdio's buffer, so a full disk may show up just here. An earlier failure
    // keeps its own message.
    if (std::fclose(out) != 0 && result.ok()) fail(Status::Failed, "cannot write the output file");
    // A partial file is removed so that it cannot be mistaken for a finished one.
    if (!result.ok()) {
        std::error_code ec;
        std::filesystem::remove(output, ec);
    }
    return result;
}

// The output has gzip framing and is emptied before the input is read, so the two must be
// different files.
Gzip::Result Gzip::compressFile(const std::filesystem::path& input,
                                const std::filesystem::path& output, int level) {
    std::FILE* in = std::fopen(input.c_str(), "rbe");
    if (!in) return failure(Status::Failed, "cannot open the file to compress");
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) ::close(fd);
        std::fclose(in);
        return failure(Status::Failed, "cannot create the output file");
    }
    Result result;
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        result = failure(Status::Failed, zlibMessage(zs, "cannot start compression"));
    } else {
        std::string inBuffer(kChunk, '\0');
        std::string outBuffer(kChunk, '\0');
        int flush = Z_NO_FLUSH;
        int rc = Z_OK;
        while (result.ok() && rc != Z_STREAM_END) {
            // `flush` also records whether the input has ended: once it is Z_FINISH nothing more
            // is read, and it stays set until zlib reports the end.
            if (zs.avail_in == 0 && flush == Z_NO_FLUSH) {
                const std::size_t n = std::fread(inBuffer.data(), 1, inBuffer.size(), in);
                if (n < inBuffer.size()) {
                    if (std::ferror(in)) {
                        result = failure(Status::Failed, "cannot read the file to compress");
                        break;
                    }
                    // A file of exactly 65536 bytes fills the first read; the second returns 0
                    // bytes and sets the finish flag with no input left, which zlib accepts.
                    flush = Z_FINISH;
                }
                zs.next_in = reinterpret_cast<Bytef*>(inBuffer.data());
                zs.avail_in = static_cast<uInt>(n);
            }
            zs.next_out = reinterpret_cast<Bytef*>(outBuffer.data());
            zs.avail_out = static_cast<uInt>(outBuffer.size());
            rc = deflate(&zs, flush);
            // Z_BUF_ERROR is not treated as a failure, since it just means no progress in this
            // round.
            if (rc == Z_STREAM_ERROR) {
                result = failure(Status::Failed, zlibMessage(zs, "compression failed"));
                break;
            }
            const std::size_t produced = outBuffer.size() - zs.avail_out;
            if (std::fwrite(outBuffer.data(), 1, produced, out) != produced)
                result = failure(Status::Failed, "cannot write the output file");
        }
        deflateEnd(&zs);
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && result.ok())
        result = failure(Status::Failed, "cannot write the output file");
    // Runs after both files are closed and also covers a failed start, where the output exists but
    // is empty.
    if (!result.ok()) {
        std::error_code ec;
        std::filesystem::remove(output, ec);
    }
    return result;
}

}  // namespace fnd
