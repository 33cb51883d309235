#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace fnd {

// Whole-buffer compression through zlib: gzip files (RFC 1952) as backups
// and server stores use them, and bare zlib streams (RFC 1950).
class Gzip {
  public:
    enum class Framing { Gzip, Zlib };
    enum class Status {
        Ok,
        Corrupt,    // not a stream of the framing, a bad checksum, or data after its end
        Truncated,  // the input ends before the stream does
        TooLarge,   // the output would pass the caller's limit
        Failed,     // zlib could not work (bad level, no memory)
    };
    struct Result {
        Status status = Status::Ok;
        std::string bytes;    // the output when ok, else empty
        std::string message;  // why not, for logs
        bool ok() const { return status == Status::Ok; }
    };

    // zlib's balance of speed and size (level 6).
    static constexpr int kDefaultLevel = -1;

    // Compresses the bytes at `level` (0 to 9, or kDefaultLevel). The gzip
    // header carries no name and no time, so equal input gives equal output.
    static Result compress(std::string_view bytes, int level = kDefaultLevel,
                           Framing framing = Framing::Gzip);
    // Decompresses a whole stream; gzip input may hold several members one
    // after another, and their contents are joined. More than `maxOutput`
    // bytes of output stops with TooLarge, so a small hostile file cannot
    // fill memory.
    static Result decompress(std::string_view bytes, std::size_t maxOutput,
                             Framing framing = Framing::Gzip);
    // The same from file to file a piece at a time, so a large store never
    // sits in memory; `output` is created or replaced (owner-only) and
    // removed again on any failure. The result's bytes stay empty.
    static Result decompressFile(const std::filesystem::path& input,
                                 const std::filesystem::path& output, std::size_t maxOutput);
    // Compresses a file into a gzip file a piece at a time, under the same
    // rules for `output`.
    static Result compressFile(const std::filesystem::path& input,
                               const std::filesystem::path& output, int level = kDefaultLevel);
};

}  // namespace fnd
