#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "messages/SmsText.h"
#include "messages/parsers/SmsDates.h"
#include "platform/foundation/Device.h"
#include "support/RandomTexts.h"

namespace {

// The month-day texts read on bytes are the pattern's matches, for texts
// made of the pieces its branches are built from and their neighbours.
TEST(SmsDates, MonthDayTextsAreThePatternsMatches) {
    const smstext::Pattern pattern(smsdate::kMonthDayPattern);
    std::vector<std::string> texts = {"",
                                      "03/15",
                                      "03/15일",
                                      "12월31일",
                                      " 03.15 ",
                                      "03.15 ",
                                      ")15일",
                                      " 3/15 ",
                                      "(일시불)03/15 스타벅스",
                                      "13/45",
                                      "1/2/3",
                                      "003/155일",
                                      " 3/15",
                                      "03.15",
                                      ")1일",
                                      "09/39일",
                                      " 03.15\t03/15일 ",
                                      "\r3/15\n",
                                      "01월01일01/01",
                                      ")01일01월01일"};
    const char* const pieces[] = {"0",  "1",  "2",  "3",  "4",  "9",  "/", ".", ")", " ", "\t",
                                  "\n", "\r", "\f", "월", "일", "가", "a", "A", "-", ","};
    mbtest::appendRandomTexts(texts, 7, pieces, 20000, 12);
    for (const std::string& t : texts) {
        const auto read = smsdate::monthDayTexts(t);
        ASSERT_TRUE(read) << t;
        EXPECT_EQ(*read, smstext::allMatches(t, pattern)) << t;
    }
    // Other blanks and controls, other scripts, decomposed syllables and
    // ill-formed bytes are left to the pattern.
    for (const char* t : {"03/15\u00A0", "\v3/15\v", "03/15 \u3000", "\uFF7103/15",
                          "3/5\u110B\u1175\u11AF", "03/15\xEC",
                          "\x1F"
                          "03/15"})
        EXPECT_FALSE(smsdate::monthDayTexts(t)) << t;
}

// A day's start is kept per thread; a change of time zone is followed.
TEST(SmsDates, DayStartsFollowTheTimeZone) {
    fnd::DeviceSettings device = *fnd::Device::current();
    device.timeZone = "Asia/Seoul";
    fnd::Device::set(device);
    const auto seoul = smsdate::startOfDay({2024, 3, 15});
    EXPECT_EQ(smsdate::startOfDay({2024, 3, 15}), seoul);
    device.timeZone = "UTC";
    fnd::Device::set(device);
    const auto utc = smsdate::startOfDay({2024, 3, 15});
    ASSERT_TRUE(seoul && utc);
    EXPECT_EQ(utc->timeIntervalSinceDate(*seoul), 9 * 3600.0);
    EXPECT_EQ(smsdate::fieldsOf(*utc), (smsdate::Ymd{2024, 3, 15}));
    // Fields out of range still carry into the next month.
    EXPECT_EQ(smsdate::fieldsOf(*smsdate::startOfDay({2024, 2, 30})), (smsdate::Ymd{2024, 3, 1}));
    fnd::Device::reload();
}

}  // namespace
