/*
 * Collects the agreements that precede a sign-up and passes them to the form. rows_ holds the
 * check state and texts, and policies_ the versions and languages chosen from the server's list. A
 * tap on a check box changes rows_ through SignUpModel, then restyles the button and reloads the
 * table, whose cells copy their state from rows_. A tap elsewhere on a row shows its details. Next
 * tests the rows and policies_, copies the results into an EmailViewController and pushes it, so
 * loadAgreeData has to have answered before the versions mean anything.
 */
#include "account/signin/AgreeViewController.h"

#include <nlohmann/json.hpp>

#include "account/signin/EmailViewController.h"
#include "account/signin/SignInViews.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "online/CloudCore.h"
#include "online/CloudErrorText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"

using SignInViews::xml;

namespace {

constexpr uint32_t kGlyphCheck = 0xF00C;
constexpr uint32_t kGlyphChevron = 0xF054;
constexpr double kSide = 30;

}  // namespace

// btnCheck and btnIcon only draw the box and the chevron, so they are closed to touches. btnCheck2
// carries no drawing of its own and gets its action from viewDidLoad.
AgreeCell::AgreeCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    btnCheck = std::make_shared<CommonButton>();
    btnCheck->setUserInteractionEnabled(false);
    btnCheck->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 15));
    btnIcon = std::make_shared<CommonButton>();
    btnIcon->setUserInteractionEnabled(false);
    btnIcon->setTitle(NSStringAwesome::awesomeIcon(kGlyphChevron));
    btnIcon->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 13));
    btnCheck2 = std::make_shared<CommonButton>();
    lineBottom = std::make_shared<ui::View>();
    lineBottom->setHidden(true);
    // The order of this list is the stacking order: btnCheck2 comes last and so lies above the box
    // it takes the taps for.
    for (const auto& v : {std::static_pointer_cast<ui::View>(btnCheck), std::static_pointer_cast<ui::View>(btnIcon),
                          std::static_pointer_cast<ui::View>(lineBottom), std::static_pointer_cast<ui::View>(btnCheck2)})
        contentView()->addSubview(v);
    textLabel()->setNumberOfLines(2);
    textLabel()->setLineBreakMode(ui::LineBreakMode::WordWrapping);
}

// The look of the box is derived from isCheck here, so whoever changes isCheck must ask for a new
// layout, as cellForRowAtIndexPath does. Checked means a fill and a glyph without a border;
// unchecked means a border alone.
void AgreeCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    btnCheck->setFrame({0, 13, 20, 20});
    btnCheck->layer().cornerRadius = 3;
    btnCheck->layer().borderWidth = isCheck ? 0 : 1;
    btnCheck->layer().borderColor = AppTheme::uncheckedBorder();
    btnCheck->setBackgroundColor(isCheck ? AppTheme::activeFill() : ui::Color::clear());
    btnCheck->setTitle(isCheck ? NSStringAwesome::awesomeIcon(kGlyphCheck) : std::string());
    btnCheck->setTitleColor(AppTheme::white());
    // The tap square is as wide as the row is high: in a 46-point row it covers x from 0 to 46,
    // well past the 20-point box and over the first 14 points of the text, which starts at 32.
    btnCheck2->setFrame({0, 0, b.height(), b.height()});
    btnIcon->setFrame({b.width() - 20, 0, 20, b.height()});
    btnIcon->setTitleColor(AppTheme::icon());
    // The right margin of 24 leaves room for the 20-point chevron and a gap of 4. A content width
    // of 315 gives the text 315 - 32 - 24 = 259 points.
    textLabel()->setFrame({32, 0, b.width() - 32 - 24, b.height()});
    lineBottom->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}

void AgreeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    setTitle(xml("sign_up"));
    view()->setBackgroundColor(AppTheme::base());
    scroll_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scroll_);
    steps_ = SignInViews::makeStepBars(0, kSide, 20);
    scroll_->addSubview(steps_);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setText(xml("sign_policy"));
    lblTitle_->setNumberOfLines(2);
    lblTitle_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    scroll_->addSubview(lblTitle_);
    lblDes1_ = std::make_shared<ui::Label>();
    lblDes1_->setText(xml("sign_policy_guide"));
    lblDes1_->setNumberOfLines(0);
    lblDes1_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    lblDes1_->setAdjustsFontSizeToFitWidth(true);
    lblDes1_->setMinimumScaleFactor(0.5);
    scroll_->addSubview(lblDes1_);
    table_ = std::make_shared<ui::TableView>();
    auto self = std::static_pointer_cast<AgreeViewController>(shared_from_this());
    // This form of shared_ptr shares ownership with self while pointing at its data source part;
    // the delegate below is made the same way.
    table_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, self.get()));
    table_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, self.get()));
    // The outer scroll view does the scrolling, and viewDidLayoutSubviews gives the table the full
    // height of its rows.
    table_->setScrollEnabled(false);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    scroll_->addSubview(table_);
    btnNext_ = std::make_shared<CommonButton>();
    btnNext_->setTitle(xml("next_text"));
    // The screen owns the button and the button owns its action, so a strong capture here would
    // form a cycle and keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    btnNext_->addAction([weak](ui::Control&) {
        if (auto s = std::static_pointer_cast<AgreeViewController>(weak.lock())) s->didTabBtnNext();
    }, ui::ControlEvents::TouchUpInside);
    scroll_->addSubview(btnNext_);
    // One cell per row is built up front and kept in cells_ instead of being dequeued, so the row
    // number captured by each check box action stays right across reloads. Code that changes the
    // number or order of rows_ later would have to rebuild cells_ too.
    for (size_t row = 0; row < rows_.size(); ++row) {
        auto cell = std::make_shared<AgreeCell>("cell_" + std::to_string(row));
        cell->btnCheck2->setTag(static_cast<int>(row));
        // A screen reader (and the console) names the box by its row.
        cell->btnCheck2->setAccessibilityLabel(rows_[row].content);
        cell->btnCheck2->addAction([weak, row](ui::Control&) {
            if (auto s = std::static_pointer_cast<AgreeViewController>(weak.lock()))
                s->didTabBtnCheckCell(static_cast<int>(row));
        }, ui::ControlEvents::TouchUpInside);
        cells_.push_back(cell);
    }
}

void AgreeViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The list is loaded once per presentation: coming back from the form
    // keeps what was loaded and checked.
    if (!isBeingPresented() && !isMovingToParentViewController()) return;
    CommonView::ShowLoadingWaiting();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.4, [weak] {
        if (auto s = std::static_pointer_cast<AgreeViewController>(weak.lock())) s->loadAgreeData();
    });
}

// Expects the loading overlay to be up already, since viewWillAppear raises it before the delay;
// the reply takes it down.
void AgreeViewController::loadAgreeData() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    CloudCore::sharedCloudCore().policyLatest([weak](std::shared_ptr<const nlohmann::json> list,
                                                     std::optional<net::Error> error) {
        auto s = std::static_pointer_cast<AgreeViewController>(weak.lock());
        // The overlay does not belong to this screen, so it is taken down before the test for a
        // screen that has gone meanwhile.
        CommonView::HideLoadingWaiting();
        if (!s) return;
        // A reply that is missing or is not an array counts as a failure even without an error; in
        // that case the screen goes back without a toast.
        if (error || !list || !list->is_array()) {
            if (error) CommonView::ShowToastView(CloudErrorText::errorMsg(&*error));
            // Half a second later the person may have moved on, so the pop happens only while this
            // screen is still on top; otherwise it would remove a different one.
            fnd::RunLoop::main().after(0.5, [weak] {
                auto screen = weak.lock();
                if (auto nav = screen ? screen->navigationController() : nullptr)
                    if (nav->topViewController() == screen) nav->popViewControllerAnimated(true);
            });
            return;
        }
        s->policies_ = SignUpModel::choosePolicies(*list, Config::LanguageName(), s->rows_);
        // The button position and the table height are worked out in layout, so a new layout goes
        // along with the reload.
        s->view()->setNeedsLayout();
        s->table_->reloadData();
    });
}

// Stacks the views from top to bottom, each placed from the bottom edge of the one before, so the
// order of the blocks matters. Fonts are set before sizeThatFits because the measured height
// depends on them.
void AgreeViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(AppTheme::base());
    scroll_->setFrame(b);
    const double w = b.width() - 2 * kSide;
    lblTitle_->setFont(AppTheme::fontB(Config::IS_IPHONE_5() ? 20 : 24));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setFrame({kSide, steps_->frame().maxY() + 20, w, lblTitle_->sizeThatFits({w, 0}).height});
    lblDes1_->setFont(AppTheme::fontR(13));
    lblDes1_->setTextColor(AppTheme::textMedium());
    lblDes1_->setFrame({kSide, lblTitle_->frame().maxY() + 10, w, lblDes1_->sizeThatFits({w, 0}).height});
    // The table must be tall enough for its rows because it cannot scroll itself: five rows, for
    // instance, need 5 * 46 = 230 points.
    const double tableHeight = kRowHeight * static_cast<double>(rows_.size());
    table_->setFrame({kSide, lblDes1_->frame().maxY() + 25, w, tableHeight});
    table_->setBackgroundColor(AppTheme::base());
    btnNext_->setFrame({kSide, table_->frame().maxY() + 35, w, 48});
    layOutBtnNext();
    const double extra = Config::IS_IPHONE_5() ? 100 : 0;
    // The content is at least one point taller than the view, so there is something to scroll even
    // when everything fits: a view 800 high gets 801, or 901 with the extra 100.
    scroll_->setContentSize({b.width(), std::max(b.height() + 1 + extra, btnNext_->frame().maxY() + 30)});
}

void AgreeViewController::layOutBtnNext() {
    SignInViews::styleMainButton(*btnNext_, SignUpModel::isCheckAllEssential(rows_));
}

int AgreeViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> AgreeViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                             ui::IndexPath indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    // A row without a prepared cell gets a blank one, which also keeps the index into cells_ in
    // range.
    if (row >= cells_.size()) return std::make_shared<ui::TableViewCell>();
    auto& cell = cells_[row];
    const auto& data = rows_[row];
    cell->isCheck = data.isCheck;
    cell->setBackgroundColor(AppTheme::base());
    cell->textLabel()->setText(data.content);
    cell->textLabel()->setFont(row == 0 ? AppTheme::fontM(13) : AppTheme::fontR(13));
    cell->textLabel()->setTextColor(row == 0 ? AppTheme::reversal() : AppTheme::textStrong());
    // Row 0 has no details and the age row opens just an alert, so neither shows the chevron.
    cell->btnIcon->setHidden(row == 0 || data.policyType == "age");
    cell->lineBottom->setHidden(row != 0 && data.policyType != "L");
    cell->lineBottom->setBackgroundColor(row == 0 ? AppTheme::BorderMain() : AppTheme::BorderSub());
    cell->setNeedsLayout();
    return cell;
}

void AgreeViewController::didTabBtnCheckCell(int row) {
    // The model changes rows_ first, because both the button style and the reloaded cells are read
    // from it.
    SignUpModel::toggleRow(rows_, static_cast<size_t>(row));
    layOutBtnNext();
    table_->reloadData();
}

void AgreeViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row == 0 || row >= rows_.size()) return;
    const auto& data = rows_[row];
    if (data.policyType == "age") {
        SignInViews::alertOk(*this, xml("sign_policy_age_desc"));
    } else if (data.policyType == "L") {
        // Here the sheet only explains the marketing notices: its callback is empty, index -1
        // marks no choice, and the consent itself comes from the row's check box.
        auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int) {});
        sheet->textTitle = xml("cloud_my_page_marketing");
        sheet->firstHelpText = xml("cloud_my_page_marketing_desc");
        sheet->cancelName = NSStringEasy::localized("Close");
        sheet->isNotSelectIndex = true;
        sheet->settingSelectedIndex(-1);
        presentViewController(sheet, true);
    } else {
        PopUpUrlUtil::popUpUrlWithTitle(*this, data.contentUrl.value_or(""), data.content, true);
    }
}

// Sign-up by e-mail falls to the default and yields an empty name; didTabBtnNext asks for a name
// just for the provider types.
std::string AgreeViewController::providerName() const {
    switch (agreeViewType) {
        case kTypeGoogle: return "google";
        case kTypeApple: return "apple";
        case kTypeKakao: return "kakao";
        default: return {};
    }
}

void AgreeViewController::didTabBtnNext() {
    // These two conditions answer with an alert and come before the silent return below, so a
    // person who has not confirmed the age is told so even if the policies are unchecked as well.
    if (!SignUpModel::isChecked(rows_, "age") || !SignUpModel::isCheckPolicyLang(policies_)) {
        SignInViews::alertOk(*this, xml("sign_policy_age_desc"));
        return;
    }
    // The button looks inactive until both required policies are agreed to.
    if (!SignUpModel::isCheckAllEssential(rows_)) return;
    auto form = std::make_shared<EmailViewController>();
    // The form reads emailViewType and, for a provider, the address in its viewDidLoad, so these
    // have to be set before the push.
    if (agreeViewType == kTypeEmail) {
        form->emailViewType = EmailViewController::kTypeEmailSignUp;
    } else {
        form->emailViewType = EmailViewController::kTypeProviderSignUp;
        form->emailAddress = emailAddress;
        form->provider = providerName();
        form->providerToken = providerToken;
        form->signUpToken = signUpToken;
    }
    form->privacyPolicyVersion = policies_.privacyPolicyVersion;
    form->servicePolicyVersion = policies_.servicePolicyVersion;
    // The languages are optional in policies_ but plain strings in the form; one that is absent
    // goes on as an empty string.
    form->privacyPolicyLang = policies_.privacyPolicyLang.value_or("");
    form->servicePolicyLang = policies_.servicePolicyLang.value_or("");
    // The marketing consent is taken as it stands at the tap and, unlike the checks above, does
    // not hold up the sign-up.
    form->marketingConsent = SignUpModel::isChecked(rows_, "L");
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}
