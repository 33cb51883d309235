/*
 * Checks MD5 digests in hexadecimal text and the reload requests that WidgetTimelineCenter leaves
 * in the app group's defaults for the widget program. The widget tests write through the centre,
 * drop the cached defaults and read the stored dictionary again, so they see what reached the
 * file. Each request is an entry under the widget's kind, or "*" for all of them, with a running
 * count and a date.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Config.h"
#include "foundation/MD5Util.h"
#include "foundation/WidgetTimelineCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using fnd::DefaultsValue;

TEST(MD5UtilTest, DigestsAreLowerCaseHexOfRfc1321) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        // The byte 0x01 keeps its leading zero.
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0", 1), "93b885adfe0da089cdf634904fd59f71"},  // bytes past a NUL count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(MD5Util::hashMakeWithData(c.input), c.digest);
        EXPECT_EQ(MD5Util::hashMakeWithString(c.input), c.digest);
    }
    const std::string korean = "가계부";
    // Text is hashed as its UTF-8 bytes, so both entry points agree beyond ASCII too. The length
    // stays 32 because 16 bytes give two digits each.
    EXPECT_EQ(MD5Util::hashMakeWithString(korean), MD5Util::hashMakeWithData(korean));
    EXPECT_EQ(MD5Util::hashMakeWithString(korean).size(), 32u);
}

TEST(MD5UtilTest, DigestTextKeepsLeadingZerosOfEveryByte) {
    fnd::Digest::Md5 digest{};
    digest[0] = 0x0a;
    digest[1] = 0xff;
    digest[15] = 0x01;
    EXPECT_EQ(MD5Util::md5DigestHexString(digest), "0aff0000000000000000000000000001");
}

class WidgetTimelineCenterTest : public ::testing::Test {
  protected:
    // Defaults are cached per process, so they are dropped before and after each test to keep one
    // test's values out of the next one's temporary home.
    void SetUp() override { fnd::UserDefaults::resetStandardUserDefaults(); }
    void TearDown() override { fnd::UserDefaults::resetStandardUserDefaults(); }

    // The requests as the widget program reads them: from the file, with no
    // copy of this process in between.
    static DefaultsValue::Dictionary requests() {
        fnd::UserDefaults::resetStandardUserDefaults();
        auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
        EXPECT_TRUE(group);
        return group->dictionaryForKey(WidgetTimelineCenter::kReloadRequestKey)
            .value_or(DefaultsValue::Dictionary{});
    }
    static DefaultsValue::Dictionary entry(const DefaultsValue::Dictionary& all,
                                           const std::string& kind) {
        const auto it = all.find(kind);
        // A missing or malformed entry becomes an empty dictionary, so the caller's comparison
        // fails without dereferencing nothing.
        if (it == all.end() || !it->second.asDictionary()) return {};
        return *it->second.asDictionary();
    }

    mbtest::TempHome home_;
    mbtest::ManualClock clock_;
};

TEST_F(WidgetTimelineCenterTest, ReloadRequestsAreLeftInTheAppGroup) {
    EXPECT_TRUE(requests().empty());

    WidgetTimelineCenter::reloadAllTimelines();
    auto all = entry(requests(), "*");
    EXPECT_EQ(all["count"], DefaultsValue(1));
    // The manual clock stands still between the request and this check, so the two dates can be
    // compared exactly.
    EXPECT_EQ(all["date"], DefaultsValue(fnd::Date::now()));

    clock_.advance(90);
    WidgetTimelineCenter::reloadAllTimelines();
    all = entry(requests(), "*");
    EXPECT_EQ(all["count"], DefaultsValue(2));  // the widget sees a new request
    EXPECT_EQ(all["date"], DefaultsValue(fnd::Date::now()));

    WidgetTimelineCenter::reloadTimelines("GlancepaneMedium");
    WidgetTimelineCenter::reloadTimelines("");  // names no widget
    const auto stored = requests();
    // The two entries are "*" and the named kind; the empty name added none. Counts are kept per
    // kind, so "*" stays at 2.
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(entry(stored, "GlancepaneMedium")["count"], DefaultsValue(1));
    EXPECT_EQ(entry(stored, "*")["count"], DefaultsValue(2));
}

TEST_F(WidgetTimelineCenterTest, RequestsOfOtherProgramsAreKept) {
    auto group = *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    ASSERT_TRUE(
        group.setObject(DefaultsValue::Dictionary{{"*", DefaultsValue::Dictionary{{"count", 7}}}},
                        WidgetTimelineCenter::kReloadRequestKey));
    ASSERT_TRUE(group.setObject("keep", "widgetadd_month"));

    WidgetTimelineCenter::reloadAllTimelines();
    // The count continues from the 7 already stored, and the unrelated key in the same group
    // survives the write.
    EXPECT_EQ(entry(requests(), "*")["count"], DefaultsValue(8));
    EXPECT_EQ(group.stringForKey("widgetadd_month"), "keep");
}

}  // namespace
