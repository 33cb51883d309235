/*
 * Builds a three-row table for two policies and the marketing consent, and turns a tap into a
 * policy page or a consent sheet. reload() fills rows_, from which the table callbacks take the
 * texts and the row count. The tap handler goes by row number alone, so the order of keys in
 * reload() and the branches there must change together. The sheet's callback sends a yes or no to
 * the cloud and then asks it for the user data. viewDidLoad has to create table_ before the appear
 * and layout callbacks run.
 */
#include "account/profile/TermsAgreeViewController.h"

#include "account/profile/AccountTexts.h"
#include "account/profile/MyPageCell.h"
#include "online/CloudCore.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"

namespace {
constexpr const char* kTermsCellId = "TermsAgreeCell";
constexpr double kTermsRowHeight = 46;
}  // namespace

TermsAgreeViewController::TermsAgreeViewController() { isShowAd = false; }

void TermsAgreeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<TermsAgreeViewController>(shared_from_this());
    table_ = ViewGlobal().viewTableViewPlain(self);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The factory makes a TermsAgreeCell for this id, which lets cellForRowAtIndexPath cast a
    // dequeued cell without a check.
    table_->registerCellFactory(kTermsCellId, [](const std::string& id) {
        return std::make_shared<TermsAgreeCell>(id);
    });
    view()->addSubview(table_);
}

void TermsAgreeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    showLineTop();
    table_->setScrollsToTop(true);
    setTitle(AccountTexts::xml("cloud_my_page_terms_agree"));
    reload();
}

void TermsAgreeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    table_->setBackgroundColor(ui::Color::clear());
    table_->setFrame({0, 0, view()->bounds().width(), ContentHeight()});
}

// Clearing first keeps repeated appearances from piling up rows. The keys land as rows 0, 1 and 2,
// and the last has to stay equal to kRowMarketing.
void TermsAgreeViewController::reload() {
    rows_.clear();
    for (const char* key : {"config_button_text13", "cloud_my_page_privacy", "cloud_my_page_marketing"})
        rows_.push_back({key, AccountTexts::xml(key), ""});
    // reload() is public and could be called before viewDidLoad, when there is no table yet.
    if (table_) table_->reloadData();
}

std::optional<double> TermsAgreeViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kTermsRowHeight;
}

std::shared_ptr<ui::View> TermsAgreeViewController::viewForFooterInSection(ui::TableView&, int) {
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

std::shared_ptr<ui::TableViewCell> TermsAgreeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    auto cell = std::static_pointer_cast<TermsAgreeCell>(table.dequeueReusableCell(kTermsCellId, path));
    const Row& row = rows_[static_cast<size_t>(path.row)];
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->textLabel()->setText(row.text);
    cell->detailTextLabel()->setFont(AppTheme::fontR(14));
    cell->detailTextLabel()->setTextColor(AppTheme::textStrong());
    cell->detailTextLabel()->setText(row.detailText);
    cell->lblIcon()->setHidden(false);
    cell->lineTop()->setHidden(true);
    // The bottom line shows on the last row alone: with three rows, row 2 gives 2 + 1 = 3 and
    // shows it, while row 0 gives 1 and hides it.
    cell->lineBottom()->setHidden(path.row + 1 != static_cast<int>(rows_.size()));
    return cell;
}

void TermsAgreeViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row == 0) PopUpUrlUtil::popUpPolicy(*this);
    else if (path.row == 1) PopUpUrlUtil::popUpPrivacyPolicy(*this);
    else if (path.row == kRowMarketing) showMarketingSheet();
}

void TermsAgreeViewController::showMarketingSheet() {
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int picked) {
        const bool consent = picked != kSheetDisagree;
        CloudCore::sharedCloudCore().updateMarketingConsent(consent, [](auto, auto) {
            // Whatever the update's outcome, the stored consent follows the
            // server's own record.
            CloudCore::sharedCloudCore().userData(nullptr);
        });
    });
    sheet->arrayNames = {AccountTexts::xml("cloud_policy_agree"), AccountTexts::xml("cloud_policy_disagree")};
    sheet->tag = kRowMarketing;
    sheet->textTitle = AccountTexts::xml("cloud_my_page_marketing");
    sheet->firstHelpText = AccountTexts::xml("cloud_my_page_marketing_desc");
    // The preselected index must match the order of arrayNames: a stored consent marks 0 (agree),
    // otherwise 1 (disagree).
    sheet->settingSelectedIndex(CurrentUser::marketingConsent() ? kSheetAgree : kSheetDisagree);
    // The member is weak, so marketingSheet() returns null once the sheet's other owners have let
    // go of it.
    sheet_ = sheet;
    presentViewController(sheet, false);
}
