#pragma once

#include <string>

namespace ui {
class ViewController;
}

// The start-up pop-ups the records tab's chain shows: the server notice
// pop-up, the update notice once after an update and the calculator-app
// promotion. Each either posts "inOutRootCheckStart" at once or leaves that
// to the sheet or screen it shows, whose closing posts it exactly once.
// The once-only rules live in the standard user defaults. Main thread only.
namespace StartupPopups {

inline constexpr const char* kShownNoticeIdsKey = "ListShowedNoticeId";
inline constexpr const char* kUpdateNoticeReadKey = "IsReadAppUpdatePopUp_2.12.X_1";
// The update text's version lines ("iOS 2.12.x …") that open the news page.
inline constexpr const char* kUpdateLinkPattern = R"(iOS\s\d\.\d{1,2}\.x(.)+)";

// The first current "popup" notice not shown yet, in a sheet whose row
// opens the notice's page when it is an https address on the trusted
// notice hosts; any close remembers the notice and moves the chain on.
void showPopup(ui::ViewController& presenter);
// The same with the trusted hosts given (comma-separated) instead of the
// build setting's.
void showPopup(ui::ViewController& presenter, const std::string& trustedHosts);
// The update notice on the first launch after an update only.
void checkShowUpdateDetailReview(ui::ViewController& presenter);
void showAppUpdate(ui::ViewController& presenter);
// The standard strings table's text, the English one when the running
// localisation lacks the key.
std::string LocalizedStringEn(const std::string& key);

}  // namespace StartupPopups
