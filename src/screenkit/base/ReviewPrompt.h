#pragma once

namespace ui {
class ViewController;
}

// The rating prompt: due 7 days after the first check, then 7 days after
// each prompt, or 180 days after the person chose to write a review. The
// times live in the standard user defaults. Main thread only.
namespace ReviewPrompt {

inline constexpr const char* kReviewTimeKey = "com.korvanapps.Zentally.reveiwTime";
inline constexpr const char* kNextReviewDaysKey = "com.korvaneapps.Zentally.pastReveiwTime";
inline constexpr const char* kLastFullAdKey = "com.korvanapps.Zentally.LastDateFullAd.1.9";
inline constexpr int kDaysAfterPrompt = 7;
inline constexpr int kDaysAfterReview = 180;

// What a tab choice and the account detail screen call.
void showReviewAdFull(ui::ViewController& screen);
// The prompt when due; a prompt moves the last full-screen ad one day on.
void showReview();
// Asks for the system rating prompt; the next one after `days`.
void writeReviewInApp(int days);
// Opens the store's review page; the next prompt after 180 days.
void writeReview();

}  // namespace ReviewPrompt
