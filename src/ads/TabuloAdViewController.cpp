/*
 * Decides whether a promotion sheet is due, presents it and records how it was left.
 * checkShowTabulo is the way in: it either posts "inOutRootCheckStart" at once or shows the sheet,
 * whose button handlers end in dismiss, which posts the same notification. The stored close count
 * links one showing to the next: two of the handlers change it and isOfferDue reads it. Views are
 * created once in viewDidLoad, while fonts, colours and frames are set on each layout pass.
 */
#include "ads/TabuloAdViewController.h"

#include <algorithm>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {
constexpr uint32_t kGlyphChevron = 0xF054;
constexpr uint32_t kGlyphClose = 0xF00D;
constexpr double kDownloadDelay = 0.5;
constexpr double kSheetMinTop = 50;
constexpr double kBelowDoNotShow = 50;
// Where the content sits inside the sheet.
constexpr double kPadding = 20;
constexpr double kTitleY = 50;
constexpr double kImageHeight = 220;
constexpr double kDownloadWidth = 161;
constexpr double kDownloadHeight = 36.3;

void postNextStep() { fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart"); }
}  // namespace

std::shared_ptr<TabuloAdViewController> TabuloAdViewController::init() {
    return std::make_shared<TabuloAdViewController>();
}

bool TabuloAdViewController::isOfferDue() {
    if (!Config::IsKorean() && !Config::IsEnglish() && !Config::IsJapanese()) return false;
    const int days =
        DateHelper::newDiffDayOfDaysBetween(UserSettings::firstAppLaunchTime(), fnd::Date::now());
    // Counts 0, 1 and 2 pass, so starting from 0 the third tap on close stores 3 and ends the
    // offer; kDeclinedCount does it in one step. A download tap leaves the count alone, so the
    // sheet can return until isInstallTabulo reports the app.
    return days >= 1 && UserSettings::tabuloCloseCount() <= kMaxCloseCount &&
           !PopUpUrlUtil::sharedPopUpUrlUtil()->isInstallTabulo();
}

void TabuloAdViewController::checkShowTabulo(ui::ViewController& root) {
    if (!isOfferDue()) {
        postNextStep();
        return;
    }
    auto sheet = init();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    std::weak_ptr<ui::ViewController> weakRoot = root.shared_from_this();
    // Runs from leave, when the dismissal has already begun; the half-second wait gives that
    // animation time before tabuloShow works with the root. The root is held weakly, so neither
    // the sheet nor the timer keeps it alive.
    sheet->tabuloAdDownloadAction([weakRoot] {
        fnd::RunLoop::main().after(kDownloadDelay, [weakRoot] {
            PopUpUrlUtil::sharedPopUpUrlUtil()->tabuloShow(weakRoot.lock());
        });
    });
    root.presentViewController(sheet, true);
}

void TabuloAdViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // The backdrop starts clear and darkens only after 0.3 s, over another 0.4 s, so the dimming
    // is a step apart from the presentation animation.
    fnd::RunLoop::main().after(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        ui::View::animate(0.4, [self] {
            self->view()->setBackgroundColor(ui::Color::black().withAlpha(0.4));
        });
    });
    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->setShowsVerticalScrollIndicator(false);
    contentView = std::make_shared<ui::View>();
    scrollView->addSubview(contentView);
    view()->addSubview(scrollView);

    lblTitle = std::make_shared<ui::Label>();
    lblTitle->setText(NSStringLocalized::localizedXml("tabulo_introduce_title"));
    lblTop = std::make_shared<ui::Label>();
    lblTop->setText(NSStringLocalized::localizedXml("tabulo_introduce_desc"));
    lblTitle->setNumberOfLines(0);
    lblTop->setNumberOfLines(0);
    for (const auto& label : {lblTitle, lblTop}) {
        label->setTextAlignment(ui::TextAlignment::Center);
        contentView->addSubview(label);
    }
    const std::string language = Config::LanguageName();
    imageView1 = std::make_shared<ui::ImageView>(ui::Image::named("tabuloImg-" + language + "-1.png"));
    imageView2 = std::make_shared<ui::ImageView>(ui::Image::named("tabuloImg-" + language + "-2.png"));
    contentView->addSubview(imageView1);
    contentView->addSubview(imageView2);

    btnDownload = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphChevron));
    btnDownload->layer().cornerRadius = 15;
    contentView->addSubview(btnDownload);
    btnDoNotShow = std::make_shared<HButton>();
    btnDoNotShow->setTitle(NSStringLocalized::localizedXml("alert_do_not_show_again"));
    contentView->addSubview(btnDoNotShow);
    btnClose = std::make_shared<CommonButton>();
    btnClose->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    btnClose->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 24));
    contentView->addSubview(btnClose);
    btnBlank = std::make_shared<HButton>();
    // Added after contentView, so it lies on top and takes the taps on what it covers. btnDownload
    // gets no handler of its own: a tap on it lands here.
    scrollView->addSubview(btnBlank);

    // The buttons belong to this controller, so a shared pointer in their handlers would form a
    // cycle and the controller would never be freed.
    std::weak_ptr<TabuloAdViewController> self =
        std::static_pointer_cast<TabuloAdViewController>(shared_from_this());
    btnBlank->handleControlEvent(ui::ControlEvents::TouchUpInside, [self] {
        if (auto s = self.lock()) s->leave(s->downloadAction_);
    });
    btnDoNotShow->handleControlEvent(ui::ControlEvents::TouchUpInside, [self] {
        UserSettings::setTabuloCloseCount(kDeclinedCount);
        if (auto s = self.lock()) s->leave({});
    });
    btnClose->handleControlEvent(ui::ControlEvents::TouchUpInside, [self] {
        UserSettings::setTabuloCloseCount(UserSettings::tabuloCloseCount() + 1);
        if (auto s = self.lock()) s->leave({});
    });
}

// Closes first, then runs the action, so the notification is out before the action starts. An
// empty function means just close.
void TabuloAdViewController::leave(std::function<void()> after) {
    dismiss();
    if (after) after();
}

// Called directly, it closes the sheet and goes on with the chain without touching the close count
// or the download action.
void TabuloAdViewController::dismiss() {
    view()->setBackgroundColor(ui::Color::clear());
    dismissViewControllerAnimated(true);
    postNextStep();
}

void TabuloAdViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().size.width;
    const double h = view()->bounds().size.height;
    scrollView->layer().cornerRadius = 15;
    scrollView->setBackgroundColor(AppTheme::base());
    contentView->setBackgroundColor(AppTheme::base());

    lblTitle->setFont(AppTheme::fontB(24));
    lblTitle->setTextColor(AppTheme::textStrong());
    const double textWidth = w - 2 * kPadding;
    // Set the font before measuring, as the height depends on it. At a view width of 375 the label
    // is 335 wide but measured at 295, which leaves spare height if the text wraps earlier.
    lblTitle->setFrame({kPadding, kTitleY, textWidth,
                        lblTitle->sizeThatFits({textWidth - kPadding * 2, 1000}).height});
    lblTop->setFont(AppTheme::fontR(14));
    lblTop->setTextColor(AppTheme::textStrong());
    lblTop->setFrame({kPadding, lblTitle->frame().maxY() + 8, textWidth,
                      lblTop->sizeThatFits({textWidth - kPadding * 2, 1000}).height});
    const double imageY = lblTop->frame().maxY() + 16;
    // Three paddings and two images fill the width: 375 gives images of 157.5, the second running
    // from 197.5 to 355.
    const double imageW = (w - 3 * kPadding) / 2;
    // A build without the screenshots leaves no empty gap.
    const double imageH = imageView1->image() ? kImageHeight : 0;
    imageView1->setFrame({kPadding, imageY, imageW, imageH});
    imageView2->setFrame({2 * kPadding + imageW, imageY, imageW, imageH});
    imageView1->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView2->setContentMode(ui::ContentMode::ScaleAspectFit);

    btnDownload->setBackgroundColor(AppTheme::activeFill());
    btnDownload->iconTextSize = 15;
    btnDownload->gabIconText = 20;
    btnDownload->iconFontAwesomeName = "FontAwesome5Pro-Solid";
    // The text in the book's language; the two spaces keep it off the icon.
    btnDownload->setTitle(NSStringLocalized::localizedXml("tabulo_download") + "  ");
    btnDownload->lblText()->setTextColor(AppTheme::white());
    btnDownload->lblText()->setFont(AppTheme::fontB(15));
    btnDownload->lblIcon()->setTextColor(AppTheme::white());
    btnDownload->setFrame({w / 2 - kDownloadWidth / 2, imageView1->frame().maxY() + 24,
                           kDownloadWidth, kDownloadHeight});
    btnDoNotShow->setTitleColor(AppTheme::textStrong());
    btnDoNotShow->setBackgroundColor(ui::Color::clear());
    btnDoNotShow->titleLabel()->setFont(AppTheme::fontR(15));
    btnDoNotShow->setFrame({kPadding, btnDownload->frame().maxY() + 16, w - 2 * kPadding, 30});
    btnClose->setBackgroundColor(ui::Color::clear());
    btnClose->setTitleColor(AppTheme::textStrong());
    btnClose->setFrame({w - 50, 8, 44, 44});

    // The sheet shows its content down to the do-not-show button with room
    // below it, and scrolls when the window is shorter.
    const double contentBottom = btnDoNotShow->frame().maxY() + kBelowDoNotShow;
    // With a title 30 and a description 40 high, contentBottom is 520.3 when the images are there.
    // A window of 812 puts the top at 291.7; in one of 500 the difference is negative, so the top
    // stays at 50 and the content scrolls.
    const double y = std::max(kSheetMinTop, Config::WindowHeight() - contentBottom);
    scrollView->setFrame({0, y, w, h - y});
    contentView->setFrame({0, 0, w, contentBottom});
    scrollView->setContentSize({w, contentBottom});
    // Starts at 70, since the title is at 50, and so stays clear of btnClose, which ends at 52. It
    // stops at the bottom of btnDownload, 16 above btnDoNotShow, so both of those keep their own
    // taps.
    const double blankTop = lblTitle->frame().origin.y + 20;
    btnBlank->setFrame({0, blankTop, w, btnDownload->frame().maxY() - blankTop});
}
