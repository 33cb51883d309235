/*
 * Checks that a token's claims can be read, as a whole and as a date, from its middle part alone,
 * and that malformed tokens give no value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SignInTestKit.h"
#include "foundation/Util.h"

namespace {

using nlohmann::json;

TEST(UtilToken, PayloadIsReadWithoutTheSignature) {
    json claims = {{"email", "kim@example.com"}, {"exp", 1700000000000}};
    EXPECT_EQ(Util::DictionaryWithToken(mbtest::tokenWithClaims(claims)), claims);
    // Header and signature play no part.
    std::string token = mbtest::tokenWithClaims(claims);
    std::string payload = token.substr(token.find('.') + 1);
    payload = payload.substr(0, payload.find('.'));
    // With only two parts left, the second must still be read up to the end of the text.
    EXPECT_EQ(Util::DictionaryWithToken("x." + payload), claims);
    for (const char* bad : {"", "abc", "abc.", "a.!!.c", "a.e30x.c"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Util::DictionaryWithToken(bad).has_value());
    }
    EXPECT_EQ(Util::DateWithToken(mbtest::tokenWithClaims(claims), "exp"),
              fnd::Date::from1970Seconds(1700000000));  // 2023-11-14 22:13:20 UTC
}

}  // namespace
