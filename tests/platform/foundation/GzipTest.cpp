#include <gtest/gtest.h>

#include "platform/foundation/Gzip.h"
#include "platform/foundation/Random.h"
#include "support/TempHome.h"

using fnd::Gzip;

namespace {

constexpr std::size_t kCap = 16 * 1024 * 1024;

// `printf 'hello\n' | gzip -n`
const std::string kHelloGz(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x20\x30\x3a\x36"
    "\x06\x00\x00\x00",
    26);

}  // namespace

TEST(Gzip, RoundTripsInBothFramings) {
    mbtest::TempHome home;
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
    EXPECT_EQ(Gzip::compress("x", 42).status, Gzip::Status::Failed);
}

TEST(Gzip, ConcatenatedMembersAreJoined) {
    mbtest::TempHome home;
    std::string joined = Gzip::compress("abc").bytes + Gzip::compress("").bytes + kHelloGz;
    auto r = Gzip::decompress(joined, kCap);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.bytes, "abchello\n");
}

TEST(Gzip, DamagedInputIsAnError) {
    mbtest::TempHome home;
    std::string flipped = kHelloGz;
    flipped[12] ^= 0x55;
    std::string badCrc = kHelloGz;
    badCrc[19] ^= 0x01;
    std::string zlib = Gzip::compress("hello\n", 6, Gzip::Framing::Zlib).bytes;
    struct Case {
        const char* what;
        std::string input;
        Gzip::Status status;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Gzip::decompress(c.input, kCap, c.framing);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.message.empty());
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
    EXPECT_EQ(Gzip::decompress(bomb, size - 1).status, Gzip::Status::TooLarge);
    EXPECT_EQ(Gzip::decompress(bomb, size).bytes.size(), size);
}
