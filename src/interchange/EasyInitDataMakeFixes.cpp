// One-time fix-ups for data that old program versions wrote.

#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "foundation/DateHelper.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "interchange/DataInitialisationShell.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CategoryRepository.h"
#include "storage/CommonData.h"
#include "storage/EtcRepository.h"
#include "storage/RecordPhotos.h"

namespace {

// Repairs settings and stored data of older installs and starts the macro feed update.
// fixDataBefore picks its fixes by the first installed version and by markers in the user
// defaults, so a marked fix is not repeated, and it reports back through its callback when they
// have run. The macro update is separate: it holds its updater in a member for a short time, and
// the destructor ends that hold together with a running import.
constexpr const char* kFixCategoryStatus = "fixCategoryStatus2_8_6";
constexpr const char* kFixesBefore2740 = "migrationOrFixBefore2_7_40";
constexpr const char* kStartScreenFix = "EtcScreenTypeFix2.7.13";
constexpr const char* kAutoComplete = "AutoComplete2.7.40";
constexpr const char* kUpdateDate = "UpdateDate2.7.0";
constexpr const char* kReviewTime = "com.korvanapps.Zentally.reveiwTime";
constexpr const char* kPastReviewDays = "com.korvaneapps.Zentally.pastReveiwTime";
constexpr int kReviewGapDays = 4;
// How long the headless settings screen is held after its download starts.
constexpr double kMacroUpdaterHold = 1.0;

// A marker counts as set once any value is stored under its key, so the text YES and a date serve
// equally well.
bool isSet(const char* key) {
    return !Util::getUserDefaultStandard(key).isNull();
}

bool installedBefore(const char* version) {
    return !Util::isCheckVersion(version, mb::DelegateSettings::shared().firstInstallVersion);
}

}  // namespace

// Everything here runs synchronously, so done is called after the last fix, also when the install
// needed none of the gated ones.
void EasyInitDataMake::fixDataBefore(const std::function<void()>& done) {
    if (installedBefore("2.7.40")) {
        if (!isSet(kFixesBefore2740)) {
            migrationOrFixBefore2_7_40();
            // Written after the work, so a start that ends in between runs the fixes again.
            Util::setUserDefaultStandard(kFixesBefore2740, "YES");
        }
        CategoryRepository categories;
        // Looked up on each call, not just the first: the first run repairs what it finds, later
        // runs change nothing and only report how many such categories have turned up.
        const auto odd = categories.listCategoryStatusException();
        if (!isSet(kFixCategoryStatus)) {
            if (!odd.empty()) categories.fixCategoryStatus(odd);
            Util::setUserDefaultStandard(kFixCategoryStatus, "YES");
        } else if (!odd.empty()) {
            UserSettings::sendEventCategoryStatusException(static_cast<int>(odd.size()));
        }
    }
    RecordPhotos().photoFileNameFix280();
    if (done) done();
}

void EasyInitDataMake::migrationOrFixBefore2_7_40() {
    const fnd::Date now = fnd::Date::now();
    if (!isSet(kUpdateDate) && installedBefore("2.7.0")) {
        Util::setUserDefaultStandard(kUpdateDate, now);
        const double shown = Util::getUserDefaultStandard(kReviewTime).doubleValue();
        const auto days = Util::getUserDefaultStandard(kPastReviewDays).asInteger().value_or(0);
        const int gap = DateHelper::newDiffDayOfDaysBetween(fnd::Date::from1970Seconds(shown), now);
        // With a stored day count other than zero, a gap of 4 days leaves both values alone and 5
        // days restarts them. A missing count reads as 0 and restarts them whatever the gap.
        if (gap > kReviewGapDays || days == 0) {
            Util::setUserDefaultStandard(kReviewTime, now.timeIntervalSince1970());
            Util::setUserDefaultStandard(kPastReviewDays,
                                         static_cast<std::int64_t>(UserSettings::ReviewDaysAfterUpdate()));
        }
    }
    // Unlike isSet, this test takes an empty text for a fix that has not run.
    if (Util::getUserDefaultStandard(kStartScreenFix).stringValue().value_or("").empty()) {
        EtcRepository().startScreenTypeFix();
        Util::setUserDefaultStandard(kStartScreenFix, "YES");
    }
    if (!isSet(kAutoComplete) && installedBefore("2.7.40")) {
        EtcRepository().autoCompleteMigration();
        Util::setUserDefaultStandard(kAutoComplete, now);
    }
    CommonData::ReloadTheData();
}

void EasyInitDataMake::autoUpdateMacro() {
    if (!Config::IsKorean()) return;
    const auto last = Util::getUserDefaultStandard(kLastUpdateMacroVersion).stringValue();
    if (last && *last == Config::appShortVersion()) return;
    // The member doubles as the busy mark, and it is cleared when the hold ends. A failed start
    // leaves it null, so the next call tries again.
    if (macroFeedUpdater_) return;  // one update at a time
    macroFeedUpdater_ = DataInitialisationShell::current().startMacroFeedUpdate();
    if (!macroFeedUpdater_) {
        fnd::Log::warning("EasyInitDataMake", "no macro feed updater; the built-in macros stay");
        return;
    }
    macroFeedHold_ = fnd::RunLoop::main().after(kMacroUpdaterHold, [this] { macroFeedUpdater_.reset(); });
}

EasyInitDataMake::~EasyInitDataMake() {
    // The timer's callback captures this object, so it must not fire once the object is gone.
    if (macroFeedHold_) macroFeedHold_->invalidate();
    // A read still running on a worker ends at its next row.
    stopAndroidImport();
}
