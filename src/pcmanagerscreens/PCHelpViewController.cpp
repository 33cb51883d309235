/*
 * Builds the help screen in two stages. Loading the view creates the lasting parts (scroll view,
 * bottom bar, sign-in button) and subscribes to a reload notification; each layout pass then
 * discards the scrolled content and builds it again from the current sign-in state, width and
 * theme colours. A vertical offset runs through the step blocks, each returning where the next one
 * starts, and its last value places the box with the guide card and the network link. The layout
 * uses the lasting parts without checks, so the view must have loaded first.
 */
#include "pcmanagerscreens/PCHelpViewController.h"

#include <algorithm>

#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "pcmanagerscreens/PCEditingView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {

constexpr double kBottomBarHeight = 64;
constexpr uint32_t kGlyphDownload = 0xF019;

std::string xml(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

// The text without the underline markers the string table puts around the
// link part.
std::string withoutMarkers(std::string text) {
    // The search starts over after each erase until the marker is gone, so "<u>Open</u> it"
    // becomes "Open it"; a text with no markers comes back unchanged.
    for (const char* marker : {"<u>", "</u>"})
        for (size_t at; (at = text.find(marker)) != std::string::npos;)
            text.erase(at, std::char_traits<char>::length(marker));
    return text;
}

}  // namespace

PCHelpViewController::PCHelpViewController(PcManagerService& service) : service_(service) {}

void PCHelpViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(xml("cloud_pc_active_title"));
    // The notification may arrive after the screen is gone, so the observer holds a weak reference
    // and does nothing when the lock yields null. shared_from_this() needs a shared_ptr that
    // already owns the controller, which rules out doing this in the constructor.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<PCHelpViewController>(weak.lock()); };
    scrollView_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView_);
    viewBottomNotStart_ = std::make_shared<ui::View>();
    view()->addSubview(viewBottomNotStart_);
    btnLogin_ = std::make_shared<CommonButton>();
    btnLogin_->setTitle(xml("cloud_login"));
    btnLogin_->titleLabel()->setFont(AppTheme::fontR(14));
    btnLogin_->layer().cornerRadius = 8;
    btnLogin_->addAction(
        [](ui::Control&) {
            fnd::NotificationCenter::defaultCenter().post("WelComeViewController");
        },
        ui::ControlEvents::TouchUpInside);
    viewBottomNotStart_->addSubview(btnLogin_);
    reloadToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
        "PCHelpViewReload", [self](const fnd::Notification&) {
            if (auto s = self()) s->pcHelpViewReload();
        });
}

void PCHelpViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    isShowAd = false;
    hideTabbar();
    showLineTop();
}

void PCHelpViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    ShellServices::current().reloadViewControllerAll();
}

// Marks the view for layout 0.1 s later on the main loop; the rebuild itself happens in
// viewWillLayoutSubviews. The weak reference lets the controller be destroyed during the delay.
void PCHelpViewController::pcHelpViewReload() {
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fnd::RunLoop::main().after(0.1, [weak] {
        if (auto s = weak.lock()) s->view()->setNeedsLayout();
    });
}

void PCHelpViewController::openPcManager() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<PCEditingView>(service_), true);
}

// Adds one numbered step at offset y and returns the offset for the next. The title spans y + 30
// to y + 50, the text begins at y + 61 and 30 more points follow it: with y = 0, a text 40 points
// high ends at 101 and the result is 131. The scroll view must have its frame by then, as the
// widths come from its bounds.
double PCHelpViewController::stepBlock(double y, int number, const char* titleKey,
                                       const char* textKey) {
    const double W = scrollView_->bounds().width();
    auto circle = std::make_shared<ui::Label>();
    circle->setText(std::to_string(number));
    circle->setFont(AppTheme::fontM(12));
    circle->setTextColor(AppTheme::base());
    circle->setTextAlignment(ui::TextAlignment::Center);
    circle->setBackgroundColor(AppTheme::reversal());
    circle->layer().cornerRadius = 8;
    circle->layer().masksToBounds = true;
    circle->setFrame({25, y + 32, 16, 16});
    auto title = std::make_shared<ui::Label>();
    title->setText(xml(titleKey));
    title->setFont(AppTheme::fontB(17));
    title->setTextColor(AppTheme::reversal());
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.5);
    title->setFrame({circle->frame().maxX() + 8, y + 30, W - 25 - circle->frame().maxX() - 8, 20});
    auto text = std::make_shared<ui::Label>();
    text->setText(xml(textKey));
    text->setFont(AppTheme::fontR(13));
    text->setTextColor(AppTheme::textMedium());
    text->setNumberOfLines(0);
    text->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    // The height depends on how the localized text wraps at W - 50, so the text, font and line
    // settings have to be in place before measuring.
    const double h = text->sizeThatFits({W - 50, 0}).height;
    text->setFrame({25, title->frame().maxY() + 11, W - 50, h});
    for (const auto& v :
         {std::static_pointer_cast<ui::View>(circle), std::static_pointer_cast<ui::View>(title),
          std::static_pointer_cast<ui::View>(text)}) {
        scrollView_->addSubview(v);
        content_.push_back(v);
    }
    stepTitles_.push_back(title);
    return text->frame().maxY() + 30;
}

void PCHelpViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    const double W = view()->bounds().width();
    view()->setBackgroundColor(AppTheme::base());
    const double height = ContentHeight() - Config::BottomNotchHeight() - kBottomBarHeight;
    // Framed before the steps are built because stepBlock reads its width. A view shorter than the
    // bars would give a negative height, hence the clamp to 0.
    scrollView_->setFrame({0, 0, W, std::max(0.0, height)});
    // The previous pass's views leave the scroll view first; otherwise each layout would stack
    // another copy on top. stepTitles_ is cleared along with content_ so that it lists just the
    // titles now shown.
    for (const auto& v : content_) v->removeFromSuperview();
    content_.clear();
    stepTitles_.clear();

    const bool signedIn = CurrentUser::isLogin();
    double y = 0;
    int number = 1;
    // The post-increment numbers only the steps that are shown: signed out gives 1, 2, 3, while
    // signed in gives 1, 2 and begins with the installation.
    if (!signedIn)
        y = stepBlock(y, number++, "cloud_pc_active_using_login_title",
                      "cloud_pc_active_using_login_desc");
    y = stepBlock(y, number++, "cloud_pc_active_using_install_title",
                  "cloud_pc_active_using_install_desc");
    y = stepBlock(y, number++, "cloud_pc_active_using_pc_title", "cloud_pc_active_using_pc_desc");

    auto box = std::make_shared<ui::View>();
    box->setBackgroundColor(AppTheme::background());
    box->setFrame({0, y + 20, W, 278});
    scrollView_->addSubview(box);
    content_.push_back(box);

    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Each pass makes a new button and the former one leaves with its box, so a pointer taken from
    // btnGuide() or btnWifi() before a layout no longer refers to the button on screen.
    btnGuide_ = std::make_shared<CommonButton>();
    btnGuide_->setFrame({25, 20, W - 50, 74});
    btnGuide_->setBackgroundColor(AppTheme::base());
    btnGuide_->layer().borderWidth = 0.5;
    btnGuide_->layer().borderColor = AppTheme::BorderMain();
    btnGuide_->layer().cornerRadius = 10;
    btnGuide_->addAction([](ui::Control&) { PopUpUrlUtil::popUpNewPCInstallHelp(); },
                         ui::ControlEvents::TouchUpInside);
    auto icon = std::make_shared<ui::Label>();
    icon->setText(NSStringAwesome::awesomeIcon(kGlyphDownload));
    icon->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    icon->setTextColor(AppTheme::icon());
    icon->setTextAlignment(ui::TextAlignment::Center);
    icon->layer().cornerRadius = 22;
    icon->layer().borderWidth = 0.5;
    icon->layer().borderColor = AppTheme::BorderMain();
    icon->setFrame({15, 15, 44, 44});
    btnGuide_->addSubview(icon);
    auto guideTitle = std::make_shared<ui::Label>();
    guideTitle->setText(xml("cloud_pc_active_guide_title"));
    guideTitle->setFont(AppTheme::fontM(13));
    guideTitle->setTextColor(AppTheme::reversal());
    guideTitle->setFrame({icon->frame().maxX() + 12, 18, W - 50 - 95, 17});
    btnGuide_->addSubview(guideTitle);
    auto guideText = std::make_shared<ui::Label>();
    guideText->setText(xml("more"));
    guideText->setFont(AppTheme::fontR(12));
    guideText->setTextColor(AppTheme::textMedium());
    guideText->setNumberOfLines(2);
    guideText->setFrame(
        {guideTitle->frame().minX(), guideTitle->frame().maxY() + 5, W - 50 - 91, 25});
    btnGuide_->addSubview(guideText);
    box->addSubview(btnGuide_);

    btnWifi_ = std::make_shared<CommonButton>();
    btnWifi_->setTitle(withoutMarkers(xml("cloud_pc_wifi_title")));
    btnWifi_->titleLabel()->setFont(AppTheme::fontR(13));
    btnWifi_->setTitleColor(AppTheme::textMedium());
    btnWifi_->setFrame({0, btnGuide_->frame().maxY() + 30, W, 17});
    // The controller owns the button and the button holds its action, so a strong capture here
    // would form a cycle that keeps the controller alive.
    btnWifi_->addAction(
        [weak](ui::Control&) {
            if (auto s = std::static_pointer_cast<PCHelpViewController>(weak.lock()))
                s->openPcManager();
        },
        ui::ControlEvents::TouchUpInside);
    box->addSubview(btnWifi_);
    scrollView_->setContentSize({W, box->frame().maxY()});

    viewBottomNotStart_->setFrame({0, scrollView_->frame().maxY(), W, kBottomBarHeight});
    viewBottomNotStart_->setBackgroundColor(AppTheme::base());
    // Only the button hides; the bar keeps its 64 points, so the scroll view's height is the same
    // in both states.
    btnLogin_->setHidden(signedIn);
    btnLogin_->setTitleColor(AppTheme::white());
    btnLogin_->setBackgroundColor(AppTheme::activeFill());
    btnLogin_->setFrame({15, 10, W - 30, 44});
}
