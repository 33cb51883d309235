/*
 * Tests gzip and zlib compression both in memory and from file to file. Good data has to survive a
 * round trip, and a sample made by the gzip tool checks that the format is the standard one and
 * not merely consistent with itself. Bad data must give a specific status and no output. Each
 * decompress call carries a cap on the output size, and the tests use it as a limit that holds
 * however small the input is.
 */
#include <gtest/gtest.h>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Random.h"
#include "support/TempHome.h"

using fnd::Gzip;

namespace {

// Larger than any output the tests expect, 8 MiB at most, so a case that passes this cap cannot
// fail because of it.
constexpr std::size_t kCap = 16 * 1024 * 1024;

// `printf 'hello\n' | gzip -n`
const std::string kHelloGz(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x20\x30\x3a\x36"
    "\x06\x00\x00\x00",
    26);

}  // namespace

TEST(Gzip, RoundTripsInBothFramings) {
    mbtest::TempHome home;
    // Covers empty input, a short text, a long run that shrinks to almost nothing, and random
    // bytes that do not shrink, so the packed form is slightly larger than the input.
    const std::string inputs[] = {"", "hello\n", std::string(300000, 'a'),
                                  fnd::Random::bytes(200000)};
    for (auto framing : {Gzip::Framing::Gzip, Gzip::Framing::Zlib}) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.size());
            auto packed = Gzip::compress(input, Gzip::kDefaultLevel, framing);
            ASSERT_TRUE(packed.ok()) << packed.message;
            auto unpacked = Gzip::decompress(packed.bytes, kCap, framing);
            ASSERT_TRUE(unpacked.ok()) << unpacked.message;
            EXPECT_EQ(unpacked.bytes, input);
        }
    }
    auto gz = Gzip::compress("hello\n", 9);
    EXPECT_EQ(gz.bytes.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(gz.bytes, Gzip::compress("hello\n", 9).bytes);  // no time in the header
    EXPECT_EQ(Gzip::decompress(kHelloGz, kCap).bytes, "hello\n");
    EXPECT_LT(Gzip::compress(std::string(300000, 'a'), 9).bytes.size(), 1000u);
    // zlib's levels end at 9; a level outside the range is reported as a status, not clamped.
    EXPECT_EQ(Gzip::compress("x", 42).status, Gzip::Status::Failed);
}

TEST(Gzip, ConcatenatedMembersAreJoined) {
    mbtest::TempHome home;
    // The empty member in the middle must not end the output early: "abc", "" and "hello\n" join
    // to "abchello\n".
    std::string joined = Gzip::compress("abc").bytes + Gzip::compress("").bytes + kHelloGz;
    auto r = Gzip::decompress(joined, kCap);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.bytes, "abchello\n");
}

TEST(Gzip, DamagedInputIsAnError) {
    mbtest::TempHome home;
    // The sample is a 10-byte header, 8 bytes of compressed data, a 4-byte checksum and a 4-byte
    // length. Offset 12 therefore hits the data, and offset 19 the checksum.
    std::string flipped = kHelloGz;
    flipped[12] ^= 0x55;
    std::string badCrc = kHelloGz;
    badCrc[19] ^= 0x01;
    std::string zlib = Gzip::compress("hello\n", 6, Gzip::Framing::Zlib).bytes;
    struct Case {
        const char* what;
        std::string input;
        Gzip::Status status;
        // Rows that name no framing are read as gzip.
        Gzip::Framing framing = Gzip::Framing::Gzip;
    } cases[] = {
        {"empty", "", Gzip::Status::Truncated},
        {"not compressed", "hello, world", Gzip::Status::Corrupt},
        {"cut short", kHelloGz.substr(0, 20), Gzip::Status::Truncated},
        {"header only", kHelloGz.substr(0, 10), Gzip::Status::Truncated},
        {"flipped data", flipped, Gzip::Status::Corrupt},
        {"wrong checksum", badCrc, Gzip::Status::Corrupt},
        {"trailing garbage", kHelloGz + "junk", Gzip::Status::Corrupt},
        {"trailing zeros", kHelloGz + std::string(8, '\0'), Gzip::Status::Corrupt},
        {"zlib read as gzip", zlib, Gzip::Status::Corrupt},
        {"gzip read as zlib", kHelloGz, Gzip::Status::Corrupt, Gzip::Framing::Zlib},
        {"zlib with more after it", zlib + zlib, Gzip::Status::Corrupt, Gzip::Framing::Zlib},
    };
    // Truncated means the input ended too soon, as with the first 20 bytes, which stop inside the
    // checksum. Corrupt means that more bytes would not help. Two streams in a row are fine for
    // gzip, but a zlib stream must be the whole input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Gzip::decompress(c.input, kCap, c.framing);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.message.empty());
        // Holds for the wrong checksum as well, where all the data had been unpacked before the
        // error could be seen.
        EXPECT_TRUE(r.bytes.empty());
    }
}

TEST(Gzip, OutputCapStopsABomb) {
    mbtest::TempHome home;
    const std::size_t size = 8 * 1024 * 1024;
    std::string bomb = Gzip::compress(std::string(size, '\0'), 9).bytes;
    ASSERT_LT(bomb.size(), 20000u);
    auto capped = Gzip::decompress(bomb, 1000);
    EXPECT_EQ(capped.status, Gzip::Status::TooLarge);
    EXPECT_TRUE(capped.bytes.empty());
    // The cap is inclusive: an output of exactly that size passes, and one byte less is too
    // little.
    EXPECT_EQ(Gzip::decompress(bomb, size - 1).status, Gzip::Status::TooLarge);
    EXPECT_EQ(Gzip::decompress(bomb, size).bytes.size(), size);
}

TEST(Gzip, FilesDecompressAPieceAtATime) {
    mbtest::TempHome home;
    const auto in = home.path() / "in.gz";
    const auto out = home.path() / "out";
    std::string big(5 << 20, '\0');
    // The pattern repeats every 253 bytes, which does not divide a block size such as 65536, so a
    // lost or doubled block would shift the bytes and show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 31) % 253);
    const std::string whole = Gzip::compress(big).bytes;
    // Opening with "wb" empties the file, so each case replaces the input of the one before.
    auto write = [&](const std::string& bytes) {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    auto read = [&] {
        std::string text;
        if (std::FILE* f = std::fopen(out.c_str(), "rb")) {
            char buf[65536];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        return text;
    };
    struct Case {
        const char* name;
        std::string input;
        std::size_t cap;
        Gzip::Status status;
        std::string output;
    };
    // The order matters: the cases that succeed come first and leave an output file, so the first
    // failing case also shows that an old output does not survive a failure. The last case unpacks
    // 5 MiB against a cap of 1 MiB.
    const std::vector<Case> cases = {
        {"large", whole, kCap, Gzip::Status::Ok, big},
        {"two members", kHelloGz + kHelloGz, kCap, Gzip::Status::Ok, "hello\nhello\n"},
        {"cut short", whole.substr(0, whole.size() / 2), kCap, Gzip::Status::Truncated, ""},
        {"empty", "", kCap, Gzip::Status::Truncated, ""},
        {"not gzip", "SQLite format 3", kCap, Gzip::Status::Corrupt, ""},
        {"trailing junk", kHelloGz + "xx", kCap, Gzip::Status::Corrupt, ""},
        {"over the cap", whole, 1 << 20, Gzip::Status::TooLarge, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.input);
        const auto r = Gzip::decompressFile(in, out, c.cap);
        EXPECT_EQ(r.status, c.status) << r.message;
        // The content goes to the file, so the result carries only status and message.
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(std::filesystem::exists(out), c.status == Gzip::Status::Ok);
        if (c.status == Gzip::Status::Ok) {
            // EXPECT_EQ would print both strings on a mismatch, up to 5 MiB each.
            EXPECT_TRUE(read() == c.output);
        }
    }
}

TEST(Gzip, FilesCompressAPieceAtATimeAndReadBack) {
    mbtest::TempHome home;
    const auto in = home.path() / "in", out = home.path() / "out.gz";
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) % 251);
        ASSERT_TRUE(fnd::FileUtil::writeAtomically(in, bytes));
        const auto r = Gzip::compressFile(in, out);
        ASSERT_TRUE(r.ok()) << r.message;
        const auto zipped = fnd::FileUtil::readAll(out);
        ASSERT_TRUE(zipped);
        // Unpacking in memory checks the file writer against the other code path.
        const auto back = Gzip::decompress(*zipped, kCap);
        ASSERT_TRUE(back.ok()) << back.message;
        EXPECT_TRUE(back.bytes == bytes);
    }
    // A missing input leaves no output behind.
    std::filesystem::remove(in);
    // The last round left a good output here; without this removal the final check would find that
    // file.
    std::filesystem::remove(out);
    EXPECT_FALSE(Gzip::compressFile(in, out).ok());
    EXPECT_FALSE(std::filesystem::exists(out));
}
