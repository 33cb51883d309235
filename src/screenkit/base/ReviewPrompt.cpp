/*
 * Decides when to ask for a rating from two stored values: the second at which the wait began and
 * its length in days. showReview fills in whichever is missing, returns while the wait still runs,
 * and otherwise prompts through writeReviewInApp. Both write functions restart the wait from now
 * before they turn to the application.
 */
#include "screenkit/base/ReviewPrompt.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* kTag = "ReviewPrompt";

std::int64_t nowSeconds() {
    return static_cast<std::int64_t>(std::floor(fnd::Date::now().timeIntervalSince1970()));
}

void storeNext(std::int64_t when, int days) {
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObject(when, ReviewPrompt::kReviewTimeKey);
    defaults.setObject(static_cast<std::int64_t>(days), ReviewPrompt::kNextReviewDaysKey);
}

// Characters a URL fragment may hold as they are; the rest is %XX.
std::string percentEncodedForFragment(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the isalnum argument and the table indexes non-negative. A space (0x20)
    // becomes %20, and a two-byte UTF-8 character becomes two escapes. The percent sign is kept,
    // so escapes already in the text are not encoded twice.
    for (unsigned char c : text) {
        const bool keep = std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/?%#").find(c) !=
                                                 std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

namespace ReviewPrompt {

void showReviewAdFull(ui::ViewController&) { showReview(); }

void showReview() {
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    const std::int64_t now = nowSeconds();
    std::int64_t since = defaults.integerForKey(kReviewTimeKey);
    std::int64_t days = defaults.integerForKey(kNextReviewDaysKey);
    // A missing key reads as 0, so the first call starts the wait at the present moment.
    if (since == 0) {
        since = now;
        defaults.setObject(since, kReviewTimeKey);
    }
    if (days == 0) {
        days = kDaysAfterPrompt;
        defaults.setObject(days, kNextReviewDaysKey);
    }
    const fnd::Date due =
        DateHelper::addDay(fnd::Date::from1970Seconds(static_cast<double>(since)), static_cast<int>(days));
    if (!(static_cast<double>(now) > due.timeIntervalSince1970())) return;
    fnd::Log::info(kTag, "show review");
    writeReviewInApp(kDaysAfterPrompt);
    const auto lastAd = defaults.objectForKey(kLastFullAdKey).asDate();
    // The stored ad date moves one day on from its own value, not from now; without one nothing is
    // written.
    if (lastAd) defaults.setObject(DateHelper::addDay(*lastAd, 1), kLastFullAdKey);
}

void writeReviewInApp(int days) {
    // Stored before the request because the system decides whether a prompt appears and gives no
    // answer; the wait restarts either way.
    storeNext(nowSeconds(), days);
    ui::Application::sharedApplication().requestReview();
}

void writeReview() {
    storeNext(nowSeconds(), kDaysAfterReview);
    ui::Application::sharedApplication().openURL(percentEncodedForFragment(Config::UrlForReview()));
}

}  // namespace ReviewPrompt
