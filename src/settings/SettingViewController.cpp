/*
 * Runs the settings menu, a table of four sections under a header view that holds the log-in box,
 * a row of buttons and sometimes an ad. makeTable turns language, sign-in state and edition into
 * the button list and the rows of sections 0 and 3, whose taps are dispatched by key. Sections 1
 * and 2 are fixed, and their texts, heights and taps go by row number in separate methods that
 * must agree. A change of state reaches the screen through reloadViewController, which redoes the
 * log-in box, the rows and the layout in that order.
 */
#include "settings/SettingViewController.h"

#include <cstdlib>

#include "foundation/LocalizedText.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <any>
#include <nlohmann/json.hpp>
#include <set>

#include "screenkit/base/AdsService.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HTopAwseomIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DelegateSettings.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/UserSettingsConsent.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/CustomNavigationController.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "settings/ChangeIconViewController.h"
#include "settings/FeedbackSetViewCon.h"
#include "settings/HelpBView.h"
#include "settings/NotiSettingViewController.h"
#include "settings/PasswordSetViewCon.h"
#include "settings/SettingCell.h"
#include "settings/SettingDayViewCon.h"
#include "settings/SettingsCodes.h"
#include "settings/ThemeView.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcRepository.h"

namespace {

namespace Mode = mb::settings::PasswordViewType;

constexpr const char* kPushPCHelp = "PushPCHelpViewController";
constexpr const char* kAppTrackingAuth = "AppTrackingAuth";
constexpr const char* kTrackingStatusKey = "FirstAppTrackingStatus";
constexpr const char* kHelpCentre = MB_HELP_CENTER;
constexpr const char* kCommunityHome = MB_COMMUNITY_HOME;
constexpr const char* kCommunityNotices = MB_COMMUNITY_NOTICES;
constexpr double kRow = 50;
constexpr double kDetailRow = 63;
constexpr double kHeader = 44;
// Leaves practically no space for the header of section 0 and for the footers.
constexpr double kTiny = 0.01;

// Glyphs of the rows and top buttons.
constexpr uint32_t kGlyphPC = 0xF390, kGlyphTabulo = 0xF1EC, kGlyphHelp = 0xF128, kGlyphFeedback = 0xF658,
                   kGlyphNotice = 0xF0A1, kGlyphCafe = 0xF0F4, kGlyphRate = 0xF004, kGlyphBook = 0xF02D,
                   kGlyphRepeat = 0xF363, kGlyphPaste = 0xF0EA, kGlyphList = 0xF51E, kGlyphPlus = 0xF055,
                   kGlyphMinus = 0xF056, kGlyphBudget = 0xF872, kGlyphBackup = 0xF2EA, kGlyphLock = 0xF30D,
                   kGlyphMoney = 0xF0D6, kGlyphBell = 0xF0F3, kGlyphStyle = 0xF53F, kGlyphIcon = 0xF927,
                   kGlyphLanguage = 0xF1AB, kGlyphTracking = 0xF641, kGlyphGdpr = 0xF3F0;

using LocalizedText::xml;
std::string strings(const char* key) {
    return NSStringEasy::localized(key);
}
// The separator is added once there is text before it, so "A" and "B" give "A, B" and a single
// part stays bare.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::shared_ptr<HTopAwseomIconButton> topButton(uint32_t glyph, double size, const char* key) {
    auto b = std::make_shared<HTopAwseomIconButton>(glyph);
    b->iconTextSize = size;
    b->buttonLabel()->setText(xml(key));
    b->setHidden(true);
    return b;
}

// A notice's "id" as a number, whether the server sent it as one or as text.
std::int64_t noticeId(const nlohmann::json& notice) {
    const auto it = notice.find("id");
    // A notice without an id, or with one of another type, counts as 0, so openNotices reports all
    // such notices as one.
    if (it == notice.end()) return 0;
    if (it->is_number()) return it->get<std::int64_t>();
    if (it->is_string()) return std::atoll(it->get<std::string>().c_str());
    return 0;
}

// Asks the repository on each call, so the ON/OFF text and the choice of passcode screen follow
// what is stored at that moment.
bool hasPasscode() {
    return EtcRepository().passcodeRow() != nullptr;
}

}  // namespace

// The order of the result is what ties the language sheet to its handler: showLanguageSheet lists
// it, and chooseLanguage looks the tapped row up in a second call. If the bundle has just "ko" and
// "en", English is row 0 and Korean row 1, as in the names below and not as in the bundle.
std::vector<SettingViewController::Language> SettingViewController::languages() {
    // The names the menu can offer; only those the bundle has texts for are
    // listed, so a choice never silently stays in another language.
    static const std::vector<Language> names{
        {"id", "Bahasa Indonesia"}, {"de", "Deutsch"},   {"en", "English"},     {"es", "Español"},
        {"fr", "Français"},         {"it", "Italiano"},  {"pl", "Polski"},      {"pt", "Português"},
        {"ru", "Pусский"},          {"ro", "Românesc"},  {"tr", "Türkçe"},      {"vi", "Tiếng Việt"},
        {"uk", "Українська"},       {"bn", "বাঙালি"},     {"th", "ไทย"},          {"zh_CN", "简体中文"},
        {"zh_TW", "繁體中文"},      {"ja", "日本語"},    {"ko", "한국어"}};
    const auto present = fnd::Bundle::mainBundle().localizations();
    std::vector<Language> offered;
    for (const auto& language : names)
        if (std::find(present.begin(), present.end(), language.code) != present.end()) offered.push_back(language);
    return offered;
}

SettingViewController::SettingViewController() = default;

SettingViewController::~SettingViewController() {
    // The notification centre outlives this screen, so the observer added in viewDidLoad has to be
    // taken out here.
    fnd::NotificationCenter::defaultCenter().removeObserver(pcHelpToken_);
}

void SettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(xml("config_title"));
    isShowAd = false;
    isShowLoginView_ = false;
    // The screen owns the table and the buttons, and their handlers are made below. They hold it
    // weakly, because a strong capture in a button would keep the screen alive for good and its
    // destructor would never run.
    std::weak_ptr<SettingViewController> weak =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    pcHelpToken_ = fnd::NotificationCenter::defaultCenter().addObserver(kPushPCHelp, [weak](const fnd::Notification&) {
        if (auto s = weak.lock()) s->pushPCHelpViewController(true);
    });
    table_ = ViewGlobal().viewTableViewGroup(weak.lock());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->registerCellFactory("SettingCell", [](const std::string& id) {
        return std::make_shared<SettingCell>(ui::TableViewCellStyle::Subtitle, id);
    });
    view()->addSubview(table_);

    // topView_ becomes the table's header and scrolls with the rows. The buttons sit one level
    // deeper, in secondTopView_, so that they can be hidden or moved as one without touching the
    // log-in box or the ad.
    topView_ = std::make_shared<ui::View>();
    secondTopView_ = std::make_shared<ui::View>();
    secondTopView_->setHidden(true);
    topView_->addSubview(secondTopView_);
    btnPC_ = topButton(kGlyphPC, 20, "pcmanager_title");
    btnTabulo_ = topButton(kGlyphTabulo, 22, "tabulo");
    imageIconTabulo_ = std::make_shared<ui::ImageView>(ui::Image::named("tabuloSimpleIcon"));
    // The glyph stands in while the image is not there.
    btnTabulo_->awseomIcon()->setHidden(imageIconTabulo_->image() != nullptr);
    btnTabulo_->addSubview(imageIconTabulo_);
    btnHelp_ = topButton(kGlyphHelp, 20, "help_text");
    btnFeedBack_ = topButton(kGlyphFeedback, 20, "config_button_text8");
    // Turns a member function without arguments into a tap handler that does nothing once the
    // screen has gone. The tabulo button has a handler of its own because it must pass the screen
    // itself to the ads service.
    auto on = [weak](void (SettingViewController::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto s = weak.lock()) ((*s).*method)();
        };
    };
    btnPC_->addAction(on(&SettingViewController::didSelectTableRowPC), ui::ControlEvents::TouchUpInside);
    btnHelp_->addAction(on(&SettingViewController::goHelp), ui::ControlEvents::TouchUpInside);
    btnFeedBack_->addAction(on(&SettingViewController::goFeedBack), ui::ControlEvents::TouchUpInside);
    btnTabulo_->addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (s) AdsService::current().tabuloShow(*s);
        },
        ui::ControlEvents::TouchUpInside);
    for (const auto& b : {btnPC_, btnTabulo_, btnHelp_, btnFeedBack_}) secondTopView_->addSubview(b);
    secondTopLine1_ = std::make_shared<ui::View>();
    secondTopLine2_ = std::make_shared<ui::View>();
    secondTopView_->addSubview(secondTopLine1_);
    secondTopView_->addSubview(secondTopLine2_);
    table_->setTableHeaderView(topView_);

    // The log-in box is decided before the rows and the layout, since the position of the ad
    // depends on it.
    if (shouldShowLoginBox()) {
        isShowLoginView_ = true;
        loginView();
    }
    makeTable();
    // Called directly so that the header and the table have their frames now, without waiting for
    // the first layout pass.
    viewDidLayoutSubviews();
}

// A signed-in person gets the box in any language. Signed out, the language must be a cloud
// language and there must be either an earlier log-in or the setting that asks for the box.
bool SettingViewController::shouldShowLoginBox() const {
    return CurrentUser::isLogin() ||
           (CurrentUser::isCloudLanguage() &&
            (CurrentUser::isLastLoginUser() || UserSettings::SHOW_CONFIG_LOGIN_BOX()));
}

void SettingViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // An ad left from an earlier appearance is taken out as soon as the app is no longer the free
    // edition or ads are not initialised, so it does not outlast a change of edition.
    if (Config::isAppFree() && Config::isInitAd()) {
        loadNativeAdViewTab4();
    } else if (topAdView_) {
        topAdView_->removeFromSuperview();
        topAdView_.reset();
    }
    hideLineTop();
    // Made anew on each appearance, which picks up the current theme colour and version text.
    auto version = std::make_shared<CommonButton>();
    version->setTitle(UserSettings::appVersionDisplaySettingTab());
    version->titleLabel()->setFont(AppTheme::fontM(14));
    version->setTitleColor(AppTheme::tabText());
    version->sizeToFit();
    // The navigation item keeps the button and its handler, so a strong capture of the screen
    // would form a cycle here too.
    std::weak_ptr<SettingViewController> weakSelf =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    version->handleControlEvent(ui::ControlEvents::TouchUpInside, [weakSelf] {
        // Only developer mode opens the ad debug screen.
        auto s = weakSelf.lock();
        if (!s || !fnd::UserDefaults::standardUserDefaults().boolForKey("isDev")) return;
        if (auto debug = Navigator::current().makeAdDebug()) s->presentViewController(debug, false);
    });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(version));
    showTabbar();
}

void SettingViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The shell may call this on a rebuilt root whose view was never loaded.
    if (!table_) return;
    // Done before the rows are rebuilt, while the selected index path still means the row that was
    // tapped.
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRowAtIndexPath(*selected, true);
    reloadViewController();
    showConfigBanner();
    table_->reloadData();
}

void SettingViewController::reloadViewController() {
    BaseViewController::reloadViewController();
    // Before the view is loaded there is no table, button or header for the steps below to work
    // on.
    if (!isViewLoaded()) return;
    // The flag is only raised at this point, never lowered; loginView() is called whatever the
    // answer was.
    if (shouldShowLoginBox()) isShowLoginView_ = true;
    loginView();
    makeTable();
    viewDidLayoutSubviews();
}

// Scrolls to the top first and rebuilds the rows 0.3 seconds later, so that the animated scroll is
// not cut short by the reload.
void SettingViewController::settingReload() {
    if (!isViewLoaded()) return;
    // The top of the content lies at minus the inset: with a top inset of 88 the offset is -88,
    // and an offset of 0 would leave the first 88 points scrolled away.
    table_->setContentOffset({0, -table_->contentInset().top}, true);
    std::weak_ptr<SettingViewController> weak =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    fnd::RunLoop::main().after(0.3, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->makeTable();
        // The second jump to the top waits for another turn of the run loop, after the reload, and
        // is not animated, so a shift caused by new rows is corrected at once.
        fnd::RunLoop::main().after(0.001, [weak] {
            if (auto s2 = weak.lock()) s2->table_->setContentOffset({0, -s2->table_->contentInset().top}, false);
        });
    });
}

// The pointer is read back as a ui::ViewController, so the caller must have converted it to that
// base before it became a void pointer; a pointer to another base of the same object would be
// misread. Null answers false.
bool SettingViewController::isThemeScreen(const void* controller) const {
    return controller && dynamic_cast<const ThemeView*>(static_cast<const ui::ViewController*>(controller));
}

void SettingViewController::showNativeAdd(const std::shared_ptr<ui::View>& view) {
    // A null view changes nothing, so an ad already on show stays.
    if (!view) return;
    topAdView_ = view;
    topView_->addSubview(view);
    // The ad gets its frame before the header is laid out around it, and the table is reloaded
    // after that.
    layoutTopAdView();
    viewDidLayoutSubviews();
    table_->reloadData();
}

void SettingViewController::layoutTopAdView() {
    if (!topAdView_) return;
    // The ad goes below the log-in box when there is one, otherwise 5 points from the top. With 15
    // points left free on both sides, a table 375 wide gives an ad 345 wide.
    const double y = isShowLoginView_ && loginView_ ? loginBoxHeight() : 5;
    topAdView_->setFrame({15, y, table_->frame().width() - 30, 154});
}

// Cloud languages have the button row whether or not anyone is signed in. In other languages it
// takes a log-in, and the exception setting can still suppress it.
bool SettingViewController::isTopRowShown() const {
    if (CurrentUser::isCloudLanguage()) return true;
    return CurrentUser::isLogin() && !UserSettings::IsExceptionShowConfigLoginBox();
}

// Buttons are recognised by identity and named with the keys that section 0 uses for the same
// actions, in the order in which they were put into the list.
std::vector<std::string> SettingViewController::topButtonKeys() const {
    std::vector<std::string> keys;
    for (const auto& b : arrayBtnTop_) {
        if (b == btnPC_) keys.push_back("pc");
        else if (b == btnHelp_) keys.push_back("help");
        else if (b == btnFeedBack_) keys.push_back("feedBack");
        else if (b == btnTabulo_) keys.push_back("tabulo");
    }
    return keys;
}

// Rebuilds the rows from nothing, so it can be called at any time. Actions without a top button
// become rows of section 0 instead, and none appears in both places. With the button row shown in
// a language other than Korean, the buttons are pc, feedBack and tabulo, and section 0 is left
// with help and rateIt. In Korean the buttons are pc, help and tabulo, and the rows are notice,
// feedBack, cafe and rateIt.
void SettingViewController::makeTable() {
    arrayBtnTop_.clear();
    if (isTopRowShown()) {
        arrayBtnTop_.push_back(btnPC_);
        arrayBtnTop_.push_back(Config::IsKorean() ? btnHelp_ : btnFeedBack_);
        arrayBtnTop_.push_back(btnTabulo_);
    }
    // Reads the button list filled just above, so the rows have to be decided after the buttons.
    auto inTop = [this](const std::shared_ptr<HTopAwseomIconButton>& b) {
        return std::find(arrayBtnTop_.begin(), arrayBtnTop_.end(), b) != arrayBtnTop_.end();
    };
    const bool korean = Config::IsKorean();

    arrayDataFirst_.clear();
    if (!inTop(btnTabulo_)) arrayDataFirst_.push_back({"tabulo", xml("tabulo"), getLeftView(true, "tabuloSimpleIcon", 0, 0, kGlyphTabulo), {}, {}});
    if (!inTop(btnPC_))
        arrayDataFirst_.push_back({"pc", xml("pcmanager_title"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphPC)), {}, {}});
    if (korean) {
        Row notice{"notice", xml("config_button_text14"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphNotice)), {}, {}};
        const auto pending = Util::noticeListWithType("");
        // The badge depends on there being pending notices at the time of the rebuild, which is
        // why openNotices reloads the screen.
        if (pending && !pending->empty()) notice.rightView = newBadge();
        arrayDataFirst_.push_back(notice);
    }
    if (!inTop(btnHelp_))
        arrayDataFirst_.push_back({"help", xml("help_text"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphHelp)), {}, {}});
    if (!inTop(btnFeedBack_))
        arrayDataFirst_.push_back(
            {"feedBack", xml("config_button_text8"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphFeedback)), {}, {}});
    if (korean)
        arrayDataFirst_.push_back({"cafe", xml("config_button_text12"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphCafe)), {}, {}});
    arrayDataFirst_.push_back({"rateIt", xml("rateItRateIt"), getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphRate)), {}, {}});

    // Joins the symbols of the sub-currencies, for example "$, €". Without any the text stays
    // empty and the row shows no detail.
    subCurStr_.clear();
    for (const auto& c : CurrencyRepository().getListCurrencyByMainIso())
        subCurStr_ += (subCurStr_.empty() ? "" : ", ") + c->symbol();
    // There may be no main currency yet; the row then has an empty detail. Otherwise it reads like
    // "USD($)".
    const auto& main = mb::CurrencySettings::shared().mainCurrency;

    arrayDataFour_.clear();
    auto glyph = [](uint32_t g, uint32_t sub = 0) {
        return getLeftView(false, NSStringAwesome::awesomeIcon(g), sub);
    };
    // The first eight rows are the same for everyone and only the end varies. Backup, mainCurrency
    // and subCurrency must stay at positions 0, 2 and 3, because heightForRowAtIndexPath gives the
    // taller height by position.
    arrayDataFour_.push_back({"backup", xml("config_button_text5"), glyph(kGlyphBackup),
                              joined({strings("Export"), strings("Import"), xml("reset_all")}), {}});
    arrayDataFour_.push_back({"password", xml("config_button_text4"), glyph(kGlyphLock), {}, {}});
    arrayDataFour_.push_back({"mainCurrency", xml("config_setting_list3"), glyph(kGlyphMoney),
                              main ? fnd::format("%@(%@)", main->iso(), main->symbol()) : std::string(), {}});
    arrayDataFour_.push_back({"subCurrency", xml("config_setting_list4"), glyph(kGlyphMoney, kGlyphPlus), subCurStr_, {}});
    arrayDataFour_.push_back({"noti", xml("notification_daily_check_title"), glyph(kGlyphBell), {}, {}});
    arrayDataFour_.push_back({"style", xml("appStyle"), glyph(kGlyphStyle), {}, {}});
    arrayDataFour_.push_back({"changeAppIcon", strings("Change App Icon"), glyph(kGlyphIcon), {}, {}});
    arrayDataFour_.push_back({"language", xml("config_language"), glyph(kGlyphLanguage), {}, {}});
    if (Config::isAppFree()) {
        // The row goes away only for the exact text "Authorized". A status that was never stored,
        // or is not text, keeps it in the list.
        const fnd::DefaultsValue status = Util::getUserDefaultStandard(kTrackingStatusKey);
        const std::string* text = status.asString();
        if (!text || *text != "Authorized")
            arrayDataFour_.push_back({"appTracking", strings("appTrackingSettings"), glyph(kGlyphTracking), {}, {}});
        if (UserSettingsConsent::current().isGDPRUser())
            arrayDataFour_.push_back({"GDPR", xml("gdpr_config"), glyph(kGlyphGdpr), {}, {}});
    }
    // The table reads the two lists directly for its row counts and cells, so it must be reloaded
    // whenever they change. Before viewDidLoad there is no table yet.
    if (table_) table_->reloadData();
}

std::shared_ptr<ui::Label> SettingViewController::newBadge() {
    auto badge = std::make_shared<ui::Label>();
    badge->setText("N");
    badge->setTextColor(AppTheme::white());
    badge->setFont(AppTheme::fontB(9));
    badge->setBackgroundColor(AppTheme::failFill());
    // Half of the 12 points that SettingCell gives the badge, which makes it a circle; clipping
    // keeps the background inside the curve. The frame is left to the cell.
    badge->layer().cornerRadius = 6;
    badge->setClipsToBounds(true);
    badge->setTextAlignment(ui::TextAlignment::Center);
    return badge;
}

std::shared_ptr<ui::View> SettingViewController::getLeftView(bool isImage, const std::string& name,
                                                             uint32_t subIconName, uint32_t subIconName2,
                                                             uint32_t glyphWithoutImage) {
    // The box ends at 15 + 44 = 59, and SettingCell starts the title there, so all titles line up
    // whatever the icon is.
    auto box = std::make_shared<ui::View>(ui::Rect{15, 0, 44, 50});
    if (isImage) {
        // A picture that cannot be found does not return here but falls through to the label
        // below. The picture and the label are both centred on the point 22, 25 of the box, so the
        // two kinds of icon line up.
        if (auto picture = ui::Image::named(name)) {
            auto image = std::make_shared<ui::ImageView>(picture);
            image->setFrame({11, 14, 22, 22});
            box->addSubview(image);
            return box;
        }
    }
    auto label = std::make_shared<ui::Label>(ui::Rect{12, 15, 20, 20});
    label->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 17));
    label->setTextColor(AppTheme::icon());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setText(isImage ? NSStringAwesome::awesomeIcon(glyphWithoutImage) : name);
    // The small glyph is a child of the main one, so its 10, 10 is 22, 25 in the box. Its
    // background in the base colour covers the main glyph's lower right part, which keeps the two
    // apart.
    auto sub = std::make_shared<ui::Label>(ui::Rect{10, 10, 9, 9});
    sub->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontSolid, 9));
    sub->setBackgroundColor(AppTheme::base());
    sub->setTextColor(AppTheme::icon());
    sub->setClipsToBounds(true);
    sub->setHidden(subIconName == 0);
    if (subIconName) sub->setText(NSStringAwesome::awesomeIcon(subIconName));
    label->addSubview(sub);
    box->addSubview(label);
    // This second glyph lies in the box and not in the label, so its frame counts from the box's
    // corner. As above, the code 0 means that there is none.
    auto sub2 = std::make_shared<ui::Label>(ui::Rect{12, 16.5, 19, 16});
    sub2->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 16));
    sub2->setTextColor(AppTheme::icon());
    sub2->setClipsToBounds(true);
    sub2->setHidden(subIconName2 == 0);
    if (subIconName2) sub2->setText(NSStringAwesome::awesomeIcon(subIconName2));
    box->addSubview(sub2);
    return box;
}

// ---- table

int SettingViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // The fixed counts 3 and 4 must match the branches of cellForRowAtIndexPath and
    // didSelectRowAtIndexPath; in section 2 the last row of the cell code is the default case.
    switch (section) {
        case 0: return static_cast<int>(arrayDataFirst_.size());
        case 1: return 3;
        case 2: return 4;
        case 3: return static_cast<int>(arrayDataFour_.size());
        default: return 0;
    }
}

std::optional<double> SettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath p) {
    // The taller height goes by position and not by whether a detail text is there. The copy-paste
    // row, section 1 row 2, is therefore 63 high even when its detail is left out.
    const bool tall = (p.section == 1 && (p.row == 0 || p.row == 2)) || (p.section == 2 && p.row == 2) ||
                      (p.section == 3 && (p.row == 0 || p.row == 2 || p.row == 3));
    return tall ? kDetailRow : kRow;
}

std::optional<double> SettingViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? kTiny : kHeader;
}
std::optional<double> SettingViewController::heightForFooterInSection(ui::TableView&, int) {
    return kTiny;
}

std::shared_ptr<ui::View> SettingViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(AppTheme::background());
    auto label = std::make_shared<ui::Label>(ui::Rect{25, 20, table.frame().width(), 17});
    label->setFont(AppTheme::fontR(14));
    label->setTextColor(AppTheme::textMedium());
    // Section 0 gets a header without text, in keeping with its tiny height.
    if (section == 1) label->setText(xml("main_title"));
    if (section == 2) label->setText(xml("category") + "/" + xml("assets_title"));
    if (section == 3) label->setText(xml("config_title"));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::View> SettingViewController::viewForFooterInSection(ui::TableView&, int) {
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath p) {
    auto cell = std::static_pointer_cast<SettingCell>(table.dequeueReusableCell("SettingCell", p));
    cell->textLabel()->setFont(AppTheme::fontR(15));
    cell->textLabel()->setTextColor(AppTheme::reversal());
    cell->detailTextLabel()->setFont(AppTheme::fontM(12));
    cell->detailTextLabel()->setTextColor(AppTheme::textLight());
    cell->lblSubTitle()->setFont(AppTheme::fontR(12));
    cell->lblSubTitle()->setTextColor(AppTheme::active());
    // A dequeued cell still carries the texts and side views of the row it showed before. They are
    // cleared here, so a row that sets no detail, subtitle or badge does not inherit one.
    cell->lblSubTitle()->setText("");
    cell->detailTextLabel()->setText("");
    cell->leftView()->setHidden(true);
    cell->rightView()->setHidden(true);

    std::string title, detail;
    std::shared_ptr<ui::View> left, right;
    if (p.section == 0 || p.section == 3) {
        const auto& rows = p.section == 0 ? arrayDataFirst_ : arrayDataFour_;
        // Rows of sections 0 and 3 bring views that were made in makeTable and are reused on each
        // display, while sections 1 and 2 make a new icon for each cell below.
        const Row& row = rows[static_cast<size_t>(p.row)];
        title = row.text;
        left = row.leftView;
        right = row.rightView;
        detail = row.detailText;
        // Looked up while the cell is drawn and not stored in the row, so reloading the table is
        // enough to update it after the passcode was set or removed.
        if (row.key == "password") cell->lblSubTitle()->setText(hasPasscode() ? "ON" : "OFF");
    } else if (p.section == 1) {
        if (p.row == 0) {
            title = strings("Transaction Settings");
            left = getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphBook));
            detail = joined({xml("config_setting_list1"), xml("config_setting_list2"), xml("period_user_title"),
                             xml("config_assets_category_name1")});
        } else if (p.row == 1) {
            title = xml("config2_list5");
            left = getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphRepeat));
        } else {
            title = strings("Copy-Paste Settings");
            left = getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphPaste));
            // The detail is left out when the setting is empty or "0", and always in French.
            const std::string& paste = mb::DelegateSettings::shared().smsPasteBtnShow;
            if (!paste.empty() && paste != "0" && !Config::IsFrench())
                detail = joined({strings("Update"), xml("assets_title"), xml("config_button_text1_lable_add"),
                                 xml("config_assets_category_name1")});
        }
    } else {
        const std::string list = NSStringAwesome::awesomeIcon(kGlyphList);
        switch (p.row) {
            case 0: title = xml("config2_list1"); left = getLeftView(false, list, kGlyphPlus); break;
            case 1: title = xml("config2_list2"); left = getLeftView(false, list, kGlyphMinus); break;
            case 2:
                title = xml("config_button_text1_title");
                left = getLeftView(false, list);
                detail = joined({xml("config_button_text1_select_title"), xml("assets_title"),
                                 xml("config_button_text1_lable7"), xml("config_setting_list7")});
                break;
            default: title = xml("config2_list4"); left = getLeftView(false, NSStringAwesome::awesomeIcon(kGlyphBudget)); break;
        }
    }
    cell->textLabel()->setText(title);
    if (!detail.empty()) cell->detailTextLabel()->setText(detail);
    if (left) {
        cell->setLeftView(left);
        // Needed because the reset above may just have hidden this very view, if the cell last
        // showed the same row. SettingCell takes hidden side views out when it lays itself out.
        left->setHidden(false);
    }
    if (right) {
        cell->setRightView(right);
        right->setHidden(false);
    }
    // Lines frame each section: in one of three rows, row 0 has the top line and row 2 the bottom
    // line. Section 0 has no top line.
    const int rows = numberOfRowsInSection(table, p.section);
    cell->lineBottom()->setHidden(p.row != rows - 1);
    cell->lineTop()->setHidden(!(p.row == 0 && p.section >= 1));
    return cell;
}

void SettingViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    // A navigator that supplies no screen makes the row do nothing, so callers can pass its answer
    // on unchecked.
    if (!screen) return;
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void SettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath p) {
    Navigator& navigator = Navigator::current();
    if (p.section == 0) {
        selectFirst(arrayDataFirst_[static_cast<size_t>(p.row)].key);
    } else if (p.section == 3) {
        selectFour(arrayDataFour_[static_cast<size_t>(p.row)].key);
    } else if (p.section == 1) {
        if (p.row == 0) push(SettingDayViewCon::init());
        if (p.row == 1) push(navigator.makeRepeatDisplay());
        if (p.row == 2) push(navigator.makeMessageSettings());
    } else if (p.section == 2) {
        // Rows 0 and 1 are the income and the expense categories.
        if (p.row <= 1) push(navigator.makeCategoryEdit(p.row == 1));
        if (p.row == 2) push(navigator.makeAccountSettingsMenu());
        if (p.row == 3) push(navigator.makeBudgetSettings());
    }
    // The tapped row's highlight is cleared after two seconds, which also covers rows that open a
    // sheet or a web page and so never leave this screen. The selection is read at that time, so
    // it need not be the row of this tap, and the weak pointer allows for the table having gone.
    std::weak_ptr<ui::TableView> weakTable = table_;
    (void)table;
    fnd::RunLoop::main().after(2, [weakTable] {
        auto t = weakTable.lock();
        if (!t) return;
        if (auto selected = t->indexPathForSelectedRow()) t->deselectRowAtIndexPath(*selected, true);
    });
}

// The key refers into arrayDataFirst_, and the notice branch rebuilds that list through
// openNotices. Nothing may read the key after a branch has run; copy it first if that is ever
// needed.
void SettingViewController::selectFirst(const std::string& key) {
    if (key == "tabulo") {
        AdsService::current().tabuloShow(*this);
    } else if (key == "pc") {
        didSelectTableRowPC();
    } else if (key == "notice") {
        openNotices();
    } else if (key == "help") {
        goHelp();
    } else if (key == "feedBack") {
        goFeedBack();
    } else if (key == "cafe") {
        PopUpUrlUtil::presentSafariWithUrl(kCommunityHome);
    } else if (key == "rateIt") {
        ShellServices::current().writeReview();
    }
}

void SettingViewController::openNotices() {
    std::vector<std::int64_t> ids;
    if (const auto pending = Util::noticeListWithType("")) {
        // Repeated ids are reported once, in the order in which they first occur: 7, 7, 9 becomes
        // 7, 9.
        std::set<std::int64_t> seen;
        for (const auto& notice : *pending) {
            const std::int64_t id = noticeId(notice);
            if (seen.insert(id).second) ids.push_back(id);
        }
    }
    // Reported before the reload, so that makeTable looks for pending notices afterwards when it
    // decides on the badge; the tab bar's badge follows for the same reason. With no pending list
    // the call is made with no ids.
    Util::showedListNotice(ids);
    reloadViewController();
    ShellServices::current().layoutTabBarBadge();
    PopUpUrlUtil::presentSafariWithUrl(kCommunityNotices);
}

void SettingViewController::selectFour(const std::string& key) {
    Navigator& navigator = Navigator::current();
    if (key == "backup") {
        // Made once and reused.
        if (!settingBackupView_) settingBackupView_ = navigator.makeBackupMenu();
        push(settingBackupView_);
    } else if (key == "password") {
        // An existing passcode has to be confirmed before its settings open; without one the same
        // screen creates it. Either way the answer comes back through didActionPassView, so the
        // delegate is set before the screen is presented.
        auto screen = PasswordViewCon::initPasswordViewCon(hasPasscode() ? Mode::ConfirmCurrent : Mode::Create);
        screen->delegate = std::static_pointer_cast<SettingViewController>(shared_from_this());
        presentViewController(BaseViewController::getModalNavi(screen), true);
    } else if (key == "mainCurrency") {
        push(navigator.makeMainCurrencyEditor());
    } else if (key == "subCurrency") {
        push(navigator.makeCurrencySubList(nullptr));
    } else if (key == "noti") {
        push(NotiSettingViewController::init());
    } else if (key == "style") {
        push(std::make_shared<ThemeView>());
    } else if (key == "changeAppIcon") {
        auto chooser = ChangeIconViewController::init(1);
        // Presented from the tab bar's controller when there is one, so that the chooser lies over
        // the tab bar as well; this screen is the fallback.
        if (auto tabs = ShellServices::current().tabBarController()) tabs->presentViewController(chooser, false);
        else presentViewController(chooser, false);
    } else if (key == "language") {
        showLanguageSheet();
    } else if (key == "appTracking") {
        // Nothing is opened from here: the row just posts a notification, and its observers act on
        // it.
        fnd::NotificationCenter::defaultCenter().postNotification({kAppTrackingAuth, std::any(-1), {}});
    } else if (key == "GDPR") {
        googleAdAgreeEu();
    }
}

// Used by both the top button and the row, so the choice between the guide and the older editing
// screen is made in one place.
void SettingViewController::didSelectTableRowPC() {
    if (CurrentUser::isCloudLanguage()) pushPCHelpViewController(true);
    else oldPC();
}

// Does its own push because the caller decides on the animation, whereas push() always animates.
// It is also the target of the notification observed since viewDidLoad.
void SettingViewController::pushPCHelpViewController(bool animated) {
    auto screen = Navigator::current().makePCHelp();
    if (!screen) return;
    if (auto nav = navigationController()) nav->pushViewController(screen, animated);
}

void SettingViewController::oldPC() {
    push(Navigator::current().makePCEditing());
}

void SettingViewController::goHelp() {
    // Korean has a help screen inside the app; Japanese and the remaining languages open the help
    // centre in the browser, the latter on an English page.
    if (Config::IsJapanese()) PopUpUrlUtil::presentSafariWithUrl(std::string(kHelpCentre) + "/hc/ja");
    else if (Config::IsKorean()) push(HelpBView::init());
    else PopUpUrlUtil::presentSafariWithUrl(std::string(kHelpCentre) + "/hc/en-us/categories/360003093873");
}

void SettingViewController::goFeedBack() {
    push(FeedbackSetViewCon::init());
}

void SettingViewController::googleAdAgreeEu() {
    if (Config::isAppFree()) AdsService::current().presentPrivacyOptions();
}

// The mode is ignored, so the passcode settings open whether the code was confirmed or newly
// created.
void SettingViewController::didActionPassView(int) {
    push(PasswordSetViewCon::initPasswordSetViewCon());
}

void SettingViewController::showLanguageSheet() {
    std::weak_ptr<SettingViewController> weak =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak](int row) {
        if (auto s = weak.lock()) s->chooseLanguage(row);
    });
    sheet->textTitle = xml("config_language");
    // Stays -1 when the running language is not among those offered, so no row is taken for the
    // current one.
    int selected = -1;
    const std::string running = Config::LanguageName();
    const auto offered = languages();
    for (size_t i = 0; i < offered.size(); ++i) {
        sheet->arrayNames.push_back(offered[i].name);
        sheet->arrayKey.push_back(offered[i].code);
        if (running == offered[i].code) selected = static_cast<int>(i);
    }
    sheet->tag = 7;
    sheet->setCloseAction([] {});
    sheet->settingSelectedIndex(selected);
    std::shared_ptr<ui::ViewController> over = ShellServices::current().tabBarController();
    if (over) over->presentViewController(sheet, false);
    else presentViewController(sheet, false);
}

void SettingViewController::chooseLanguage(int index) {
    const auto offered = languages();
    // The list is built anew here, so the index is checked against it before use and a stray one
    // is dropped without storing anything.
    if (index < 0 || index >= static_cast<int>(offered.size())) return;
    const std::string code = offered[static_cast<size_t>(index)].code;
    auto defaults = fnd::UserDefaults::standardUserDefaults();
    (void)defaults.setObject(fnd::DefaultsValue(fnd::DefaultsValue::Array{fnd::DefaultsValue(code)}), kAppleLanguages);
    // The choice is saved before the question is asked, so the answer does not undo it. The
    // platform reads this preference when the app starts, hence the message about a restart.
    defaults.synchronize();
    std::weak_ptr<SettingViewController> weak =
        std::static_pointer_cast<SettingViewController>(shared_from_this());
    CommonView::ShowNewAlert(shared_from_this(), strings("appRestartMsg"), "", xml("yes_text"), [code](int answer) {
        // The answer decides only whether the cloud is told, and that also takes a signed-in
        // person. The code is captured by value, because the list it came from is gone by the time
        // of the answer.
        if (answer != 1 || !CurrentUser::isLogin()) return;
        CloudService::current().userLang(code, fnd::Locale::current().countryCode());
    });
}
