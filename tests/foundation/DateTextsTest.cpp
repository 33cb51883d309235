/*
 * Compares texts written by a DateTexts on a worker thread with those of DateHelper's shared
 * formatter on the test thread. The settings are copied out on the test thread after TempHome has
 * set locale and zone, and the worker builds its own DateTexts from them.
 */
#include <gtest/gtest.h>

#include <future>

#include "DatesTestKit.h"
#include "foundation/DateHelper.h"
#include "foundation/DateTexts.h"
#include "support/TempHome.h"

namespace {

using datestest::utc;

// Made of the shared formatter's settings and used on another thread, the
// texts are the shared formatter's, in the device's zone and digits.
TEST(DateTexts, WriteOnAWorkerWhatTheSharedFormatterWrites) {
    struct Case {
        const char* locale;
        const char* zone;
    } cases[] = {{"en_US", "UTC"}, {"ko_KR", "Asia/Seoul"}, {"bn_BD", "UTC"}, {"pt_BR", "America/Sao_Paulo"}};
    // The second date is 23:30 on 3 November in São Paulo, half an hour before the skipped
    // midnight.
    const fnd::Date dates[] = {utc(2024, 12, 31, 14, 59), utc(2018, 11, 4, 2, 30), utc(2019, 3, 7, 9)};
    for (const auto& c : cases) {
        mbtest::TempHome home(c.locale, c.zone);
        const DateTexts::Settings settings = DateTexts::ofSharedFormatter();
        for (const fnd::Date date : dates)
            for (const char* pattern : {"yyyy-MM-dd", "yyyyMMddHHmmss", "yyyyMMdd"}) {
                const std::string shared = DateHelper::stringWithFormat(date, pattern);
                // get() waits for the worker, so the locals captured by reference outlive their
                // use.
                const std::string own = std::async(std::launch::async, [&] {
                                            return DateTexts(settings).text(date, pattern);
                                        }).get();
                EXPECT_EQ(own, shared) << c.locale << " " << pattern;
            }
    }
    mbtest::TempHome home("ko_KR", "Asia/Seoul");
    EXPECT_EQ(DateTexts(DateTexts::ofSharedFormatter()).text(utc(2024, 12, 31, 15), "yyyy-MM-dd"), "2025-01-01");
}

}  // namespace
