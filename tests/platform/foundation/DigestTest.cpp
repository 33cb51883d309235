/*
 * Checks MD5 against known digests, as hex text and as raw bytes, and checks the random source by
 * properties, since its values cannot be predicted. The random checks rely on draws so numerous or
 * so wide that a chance failure is practically ruled out.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Random.h"
#include "support/TempHome.h"

TEST(Digest, Md5VectorsOfRfc1321) {
    mbtest::TempHome home;
    struct Case {
        // A std::string keeps its length, so the last row can hold a zero byte; a plain C string
        // would end there.
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},  // "04" keeps its leading zero
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},  // bytes, not text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(fnd::Digest::md5Hex(c.input), c.hex);
    }
    auto raw = fnd::Digest::md5("abc");
    // The raw digest has the same order as the hex text: for "abc" that starts with 90 and ends
    // with 72.
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);
}

TEST(Random, BytesDifferAndIntegersStayInRange) {
    mbtest::TempHome home;
    EXPECT_EQ(fnd::Random::bytes(0), "");
    auto a = fnd::Random::bytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, fnd::Random::bytes(32));

    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        auto v = fnd::Random::uniform(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // Both bounds are included, so -2 to 2 gives five values. With 2000 draws, missing one has a
    // chance of about 5 * 0.8^2000.
    EXPECT_EQ(seen.size(), 5u);  // every value turns up

    EXPECT_EQ(fnd::Random::uniform(7, 7), 7);
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    std::set<std::int64_t> wide;
    // The full range holds 2^64 values, a count that no longer fits in 64 bits and would wrap to
    // 0.
    for (int i = 0; i < 8; ++i) wide.insert(fnd::Random::uniform(kMin, kMax));
    EXPECT_GT(wide.size(), 1u);
    // At the top of the range, a step too far would wrap to a negative number and fail here.
    for (int i = 0; i < 100; ++i) EXPECT_GE(fnd::Random::uniform(kMax - 1, kMax), kMax - 1);
}
