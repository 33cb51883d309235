/*
 * Shows three pictures scaled to the screen width, one under another, with a clear button over the
 * lower part of the last one that starts a mail. viewDidLoad creates the views, and
 * viewDidLayoutSubviews gives them their frames and picks between the picture layout and a text
 * notice. The button is a child of the third image view in both layouts, so that view's frame
 * decides where it can be tapped and where the scrolling ends.
 */
#include "ads/ServiceStopViewController.h"

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sharing/MailComposer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HButton.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/theme/AppTheme.h"

namespace {
std::string text(const char* key) { return fnd::Bundle::mainBundle().localizedString(key, ""); }

// The height an image takes at a width, keeping its aspect ratio; 0 without it.
double heightAt(const ui::ImageView& view, double width) {
    // A 750 by 1500 picture at width 375 gives 750. The width test also keeps the division below
    // from dividing by zero.
    const auto& image = view.image();
    if (!image || image->size().width <= 0) return 0;
    return image->size().height * width / image->size().width;
}
}  // namespace

std::string ServiceStopViewController::imageName(int index) {
    const std::string suffix = Config::IsKorean() ? "" : Config::IsJapanese() ? "jp" : "en";
    // Index 2 in Japanese gives "olvaneStop02jp". The zero is fixed text, so the scheme fits
    // one-digit indexes.
    return "olvaneStop0" + std::to_string(index) + suffix;
}

void ServiceStopViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto navi = navigationController()) AppTheme::NavigationThemeMode(navi);
    // The controller owns the views that hold these handlers; a strong capture would form a cycle
    // and keep the page alive after it is closed. shared_from_this also requires that a shared_ptr
    // already owns the page.
    std::weak_ptr<ServiceStopViewController> weak =
        std::static_pointer_cast<ServiceStopViewController>(shared_from_this());
    ViewGlobal().setNaviLeftClose([weak](ui::Control&) {
        if (auto s = weak.lock()) s->close();
    }, shared_from_this());
    scrollView = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView);
    imageView1 = std::make_shared<ui::ImageView>(ui::Image::named(imageName(1)));
    imageView2 = std::make_shared<ui::ImageView>(ui::Image::named(imageName(2)));
    imageView3 = std::make_shared<ui::ImageView>(ui::Image::named(imageName(3)));
    for (const auto& image : {imageView1, imageView2, imageView3}) {
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        scrollView->addSubview(image);
    }
    // btn1 sits inside this view and gets touches only while its parent accepts them.
    imageView3->setUserInteractionEnabled(true);
    btn1 = std::make_shared<HButton>();
    btn1->setBackgroundColor(ui::Color::clear());
    btn1->setCustomHighliteBgColor(ui::Color::clear());
    // Over the picture the button is clear and has no title, so this label is what names it to a
    // screen reader.
    btn1->setAccessibilityLabel(text("serviceStopMailTitle"));
    btn1->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->sendMail();
    });
    imageView3->addSubview(btn1);
}

void ServiceStopViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    navigationItem()->setTitle(NSStringLocalized::localizedXml("help_text"));
}

void ServiceStopViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    view()->setBackgroundColor(AppTheme::background());
    const double w = view()->bounds().size.width;
    scrollView->setFrame({0, 0, w, ContentHeight()});
    double y = 0;
    for (const auto& image : {imageView1, imageView2, imageView3}) {
        // A missing picture gets height 0, so the next one moves up into its place.
        const double h = heightAt(*image, w);
        image->setFrame({0, y, w, h});
        y += h;
    }
    const double third = imageView3->frame().height();
    if (third > 0) {
        // In the third picture's own coordinates: with a height of 600 the button spans 490 to
        // 570, leaving 30 below it.
        btn1->setFrame({0, third - 110, w, 80});
    } else {
        // A build without the pictures still says what happened and offers
        // the mail.
        if (!lblNotice_) {
            lblNotice_ = std::make_shared<ui::Label>();
            lblNotice_->setNumberOfLines(0);
            lblNotice_->setText(text("serviceStopBannerTitle") + "\n\n" + text("serviceStopBannerText"));
            scrollView->addSubview(lblNotice_);
        }
        lblNotice_->setFont(AppTheme::fontR(15));
        lblNotice_->setTextColor(AppTheme::textStrong());
        const double noticeH = lblNotice_->sizeThatFits({w - 40, 1000}).height;
        lblNotice_->setFrame({20, 30, w - 40, noticeH});
        // A notice 100 high ends at 130, so the button's row starts at 150 and the content ends at
        // 230.
        y = lblNotice_->frame().maxY() + 20;
        btn1->setTitle(text("serviceStopMailTitle"));
        btn1->setTitleColor(AppTheme::active());
        btn1->titleLabel()->setFont(AppTheme::fontR(15));
        // The empty image view gets a real height here, because a child outside its parent's
        // bounds would receive no taps and the content size below is read from this frame.
        imageView3->setFrame({0, y, w, 80});
        btn1->setFrame({0, 0, w, 80});
    }
    scrollView->setContentSize({w, imageView3->frame().maxY()});
}

void ServiceStopViewController::close() { dismissViewControllerAnimated(true); }

void ServiceStopViewController::sendMail() {
    if (sharing::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    // Without a mail account the page stays open and the alert's answer is ignored.
    CommonView::ShowNewAlert(shared_from_this(), text("can't send mail"), "",
                             NSStringLocalized::localizedXml("ok_text"), [](int) {});
}

void ServiceStopViewController::displayComposerSheet() {
    sharing::MailDraft draft;
    draft.subject = text("serviceStopMailTitle");
    draft.htmlBody = text("serviceStopMailContent");
    const auto address =
        fnd::UserDefaults::standardUserDefaults().stringForKey(kSupportAddressKey).value_or("");
    // An unset value has already become an empty string, so one test sends both an unset and a
    // blank setting to the default address.
    draft.toRecipients = {address.empty() ? std::string(kSupportAddressDefault) : address};
    sharing::MailComposer::send(draft);
}
