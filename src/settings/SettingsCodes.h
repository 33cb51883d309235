#pragma once

#include <string_view>

namespace mb::settings {

// The jobs of the passcode screen, chosen when it is made.
namespace PasswordViewType {
inline constexpr int ConfirmCurrent = 0;  // before the passcode settings
inline constexpr int Create = 1;          // new passcode, first entry
inline constexpr int Change = 2;          // changed passcode, first entry
inline constexpr int Remove = 3;
inline constexpr int CreateAgain = 4;  // second entry of a new passcode
inline constexpr int UnlockApp = 5;
inline constexpr int ResetAll = 7;
inline constexpr int ResetAllAndPhotos = 8;
inline constexpr int ResetRecords = 9;
inline constexpr int ResetRecordsAndPhotos = 10;
inline constexpr int ChangeMainCurrency = 11;
inline constexpr int ResetAndChangeMainCurrency = 12;
}  // namespace PasswordViewType

// Biometric outcome of the lock screen since its last reset.
namespace TouchIdType {
inline constexpr int None = 0;
inline constexpr int Passed = 1;
inline constexpr int Declined = 2;  // cancelled, or typing chosen
inline constexpr int Unavailable = 3;
}  // namespace TouchIdType

// The number a confirmation asks for while no passcode is set; the prompt
// shows it, so it guards against a stray tap, not a person.
inline constexpr std::string_view kConfirmNumber = "8064";
inline constexpr int kPasscodeDigits = 4;

// Standard user default: 1 switches biometric unlocking off.
inline constexpr std::string_view kTouchIdSetKey = "com.korvaneapps.Zentally.touchIdSet";

}  // namespace mb::settings
