/*
 * Reads one member out of a zip archive held wholly in memory. It finds the end record at the
 * back, walks the central directory it points to until the name fits, then follows that entry to
 * the local header and the data. Any structure it cannot follow ends in nullopt.
 */
#include "support/ZipEntry.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "platform/foundation/FileUtil.h"

namespace mbtest {

namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
    // Zip numbers are little-endian: the bytes 50 4b 05 06 read as 0x06054b50. The casts to
    // unsigned char keep bytes above 0x7f from being sign-extended.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<std::string> inflateRaw(const char* data, std::size_t size, std::size_t expected) {
    std::string out(expected, '\0');
    z_stream z{};
    // Negative window bits select raw deflate, since zip members carry no zlib header or checksum
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The output buffer has exactly the size the directory states, so a single call must reach the
    // stream's end and fill it.
    if (rc != Z_STREAM_END || z.total_out != expected) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> zipEntry(const std::filesystem::path& archive, const std::string& name) {
    const std::optional<std::string> bytes = fnd::FileUtil::readAll(archive);
    if (!bytes) return std::nullopt;
    const std::string& b = *bytes;
    // The end-of-central-directory record, searched from the end.
    if (b.size() < 22) return std::nullopt;
    // 22 bytes is the record without its trailing comment; a comment pushes it further forward,
    // hence the walk back.
    std::size_t eocd = b.size() - 22;
    while (u32(b, eocd) != 0x06054b50) {
        if (eocd == 0) return std::nullopt;
        --eocd;
    }
    const std::uint16_t count = u16(b, eocd + 10);
    std::size_t at = u32(b, eocd + 16);
    for (std::uint16_t i = 0; i < count && at + 46 <= b.size(); ++i) {
        if (u32(b, at) != 0x02014b50) return std::nullopt;
        const std::uint16_t method = u16(b, at + 10);
        const std::uint32_t packed = u32(b, at + 20), size = u32(b, at + 24);
        const std::uint16_t nameLen = u16(b, at + 28), extra = u16(b, at + 30),
                            comment = u16(b, at + 32);
        const std::uint32_t local = u32(b, at + 42);
        // compare() clips at the archive's end, so the length test also turns away a name that is
        // cut short.
        if (b.compare(at + 46, nameLen, name) == 0 && nameLen == name.size()) {
            if (local + 30 > b.size()) return std::nullopt;
            // The local header has its own name and extra lengths, and its extra field may differ
            // from the central one. With local 0, a 5-byte name and no extra, the data starts at
            // 35.
            const std::size_t data = local + 30 + u16(b, local + 26) + u16(b, local + 28);
            if (data + packed > b.size()) return std::nullopt;
            if (method == 0) return b.substr(data, size);
            if (method == 8) return inflateRaw(b.data() + data, packed, size);
            return std::nullopt;
        }
        at += 46 + nameLen + extra + comment;
    }
    return std::nullopt;
}

}  // namespace mbtest
