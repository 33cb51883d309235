/*
 * Builds the sheets a start-up check may put in front of the user and keeps the chain of checks
 * going. A check with nothing to show posts the next step itself; otherwise it fills in an
 * HActionSheet, presents it and leaves the post to the sheet's close action. The notice's texts
 * come from server JSON, the update sheet's from the localized strings. What was shown is recorded
 * through Util: a notice when its sheet closes, the update notice as soon as its check has run.
 */
#include "records/StartupPopups.h"

#include <nlohmann/json.hpp>

#include "screenkit/base/ShellServices.h"
#include "screenkit/base/ReviewPrompt.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "screenkit/controls/NoticeBanner.h"
#include "screenkit/controls/NoticeAddress.h"

namespace {

constexpr const char* kTag = "StartupPopups";
constexpr const char* kNextStep = "inOutRootCheckStart";
constexpr const char* kDetailKey = "detail";
constexpr const char* kReviewKey = "review";
constexpr double kHelpLineSpacing = 5;
#ifndef MB_NOTICE_LINK_HOSTS
#define MB_NOTICE_LINK_HOSTS ""
#endif

void postNextStep() { fnd::NotificationCenter::defaultCenter().post(kNextStep); }

std::string bundleText(const std::string& key) {
    return fnd::Bundle::mainBundle().localizedString(key, "");
}

// The controller must already be owned by a shared_ptr, or shared_from_this throws. The cast
// brings the base pointer it returns back to ViewController.
std::shared_ptr<ui::ViewController> shared(ui::ViewController& controller) {
    return std::static_pointer_cast<ui::ViewController>(controller.shared_from_this());
}

}  // namespace

namespace StartupPopups {

void showPopup(ui::ViewController& presenter) { showPopup(presenter, MB_NOTICE_LINK_HOSTS); }

void showPopup(ui::ViewController& presenter, const std::string& trustedHosts) {
    const auto notice = Util::noticeWithType("popup");
    // The lookups below need a JSON object; value() throws on any other kind. Without one this
    // step ends here, so the chain must be moved on at once.
    if (!notice || !notice->is_object()) {
        postNextStep();
        return;
    }
    // The type is tested first because get throws on a string. A missing id, "12" or 1.5 all
    // become 0, and 0 is then what closing records.
    const std::int64_t id = notice->contains("id") && (*notice)["id"].is_number_integer()
                                ? (*notice)["id"].get<std::int64_t>()
                                : 0;
    const std::string url = notice->value("url", std::string());
    // The constructor gets an empty action because the real one needs a weak pointer to the sheet,
    // which exists only after this line.
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int) {});
    // The pointer is weak because the sheet keeps this action; a strong one would make the sheet
    // own itself.
    sheet->setSelectedAction([weak = std::weak_ptr<HActionSheet>(sheet), url, trustedHosts](int) {
        auto s = weak.lock();
        if (!s) return;
        // The page opens from the completion, once the sheet is gone. The address and hosts are
        // captured by value, as showPopup has long returned by then.
        s->dismissViewControllerAnimated(true, [url, trustedHosts] {
            // The server names the address: only our own notice hosts open.
            if (mb::notice::isTrustedNoticeAddress(url, trustedHosts))
                PopUpUrlUtil::presentSafariWithUrl(url);
            else
                fnd::Log::warning(kTag, "notice address not opened");
        });
    });
    sheet->hActionSheetType = HActionSheet::kTypeStandard;
    sheet->isNotDismiss = true;
    sheet->textTitle = notice->value("title", std::string());
    sheet->firstHelpText = notice->value("description", std::string());
    sheet->isHelpUrlLink = true;
    sheet->isHelpBold = true;
    sheet->helpTextLineSpacing = kHelpLineSpacing;
    // Names and keys run in parallel: entry 0 of each describes the one row, and "0" in the colour
    // map below is that same row.
    sheet->arrayNames = {NSStringLocalized::localizedXml("card_ads_more_detail")};
    sheet->arrayKey = {kDetailKey};
    sheet->buttonAlignment = 1;
    sheet->isNotSelectIndex = true;
    sheet->settingSelectedIndex(-1);
    sheet->cancelName = bundleText("Close");
    sheet->rowBackgroundColor = AppTheme::base();
    sheet->rowSelectedBackgroundColor = AppTheme::highlightWhite();
    sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"0", AppTheme::reversal()}};
    // A link tapped in the description does nothing; the row is what opens the notice's address.
    sheet->setHelpLinkAddressAction([](HActionSheet&, const std::string&) {});
    // The notice is recorded before the post, so whatever the next step starts already finds it
    // recorded.
    sheet->setCloseAction([id] {
        Util::showedListNotice({id});
        postNextStep();
    });
    presenter.presentViewController(sheet, true);
}

// Launch type 1 with the flag unset shows the sheet; type 1 with the flag set, or another launch
// type, only posts the next step. The flag is read before the last line sets it, and it is set on
// both paths, so a second call goes straight on.
void checkShowUpdateDetailReview(ui::ViewController& presenter) {
    const bool afterUpdate = ShellServices::current().appLaunchType() == 1;
    const bool read = Util::getUserDefaultStandard(kUpdateNoticeReadKey).asBool().value_or(false);
    if (!afterUpdate || read) {
        postNextStep();
    } else {
        fnd::Log::info(kTag, "popup show");
        std::weak_ptr<ui::ViewController> weak = shared(presenter);
        // The sheet is presented from a later turn of the main loop. The weak pointer keeps the
        // waiting block from prolonging the presenter's life.
        fnd::RunLoop::main().async([weak] {
            if (auto p = weak.lock()) showAppUpdate(*p);
        });
    }
    Util::setUserDefaultStandard(kUpdateNoticeReadKey, true);
}

// Does not look at the read flag: a direct call shows the sheet each time, and the once-only rule
// is kept by checkShowUpdateDetailReview.
void showAppUpdate(ui::ViewController& presenter) {
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeNotice, [](int) {});
    sheet->setSelectedAction([weak = std::weak_ptr<HActionSheet>(sheet)](int row) {
        auto s = weak.lock();
        // The row indexes arrayKey, so it is checked against its size first: with the single key
        // set below, only row 0 passes.
        if (!s || row < 0 || row >= static_cast<int>(s->arrayKey.size())) return;
        if (s->arrayKey[row] == kReviewKey) {
            ReviewPrompt::writeReview();
            // The sheet is not dismissed here, so the selection is cleared to leave no row marked.
            s->settingSelectedIndex(-1);
        }
    });
    sheet->isNotDismiss = true;
    sheet->textTitle = NSStringLocalized::localizedXml("updateTitle");
    const bool english = Config::IsUk() || Config::IsRomania() || Config::IsBn() || Config::IsPolish();
    sheet->firstHelpText = english ? LocalizedStringEn("UpdateInfo") : bundleText("UpdateInfo");
    if (Config::IsKorean()) {
        sheet->isHelpUrlLink = true;
    } else {
        sheet->isHelpUrlLink = false;
        sheet->isHelpTextLink = true;
        // The pattern needs at least one character after the "x" and stops at the line's end: "iOS
        // 2.12.x news" matches as a whole, "iOS 2.12.x" alone does not.
        sheet->textLinkRegularExpression =
            fnd::Regex::compile(kUpdateLinkPattern, fnd::Regex::CaseInsensitive);
    }
    sheet->helpTextLineSpacing = kHelpLineSpacing;
    sheet->isHelpBold = true;
    sheet->arrayNames = {NSStringLocalized::localizedXml("rateItRateIt")};
    sheet->arrayKey = {kReviewKey};
    sheet->buttonAlignment = 1;
    sheet->isNotSelectIndex = true;
    sheet->settingSelectedIndex(-1);
    sheet->cancelName = bundleText("Close");
    sheet->rowBackgroundColor = AppTheme::active();
    sheet->rowSelectedBackgroundColor = AppTheme::highlightActive();
    sheet->dicTextColorByIndex = std::map<std::string, ui::Color>{{"0", AppTheme::white()}};
    // Both link actions lead to the same news page. This one is not handed the sheet, so it holds
    // it weakly.
    sheet->setArrayHelpLink({}, [weak = std::weak_ptr<HActionSheet>(sheet)](const std::string&) {
        if (auto s = weak.lock()) PopUpUrlUtil::popUpUpdateNewsLastVersion(*s);
    });
    sheet->setHelpLinkAddressAction([](HActionSheet& s, const std::string&) {
        PopUpUrlUtil::popUpUpdateNewsLastVersion(s);
    });
    sheet->setCloseAction([] { postNextStep(); });
    presenter.presentViewController(sheet, true);
}

std::string LocalizedStringEn(const std::string& key) {
    const fnd::Bundle& main = fnd::Bundle::mainBundle();
    std::string text = main.localizedString(key, "");
    // A lookup that gives back the key itself counts as missing, so a table text equal to its key
    // does too.
    if (text != key) return text;
    const std::string english = main.pathForResource("en", "lproj");
    if (english.empty()) return text;
    return fnd::Bundle(main.bundlePath()).localizedString(key, "");
}

}  // namespace StartupPopups
