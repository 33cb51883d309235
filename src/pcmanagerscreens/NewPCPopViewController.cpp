#include "pcmanagerscreens/NewPCPopViewController.h"

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr uint32_t kGlyphClose = 0xF00D;

std::string xml(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

}  // namespace

void NewPCPopViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<NewPCPopViewController>(weak.lock()); };
    clearBgView_ = std::make_shared<ui::View>();
    clearBgView_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    view()->addSubview(clearBgView_);
    firstBgView_ = std::make_shared<ui::View>();
    firstBgView_->layer().cornerRadius = 7;
    firstBgView_->layer().masksToBounds = true;
    view()->addSubview(firstBgView_);
    lblDes1_ = std::make_shared<ui::Label>();
    lblDes1_->setText(xml("new_pc_manager_popup_title"));
    lblDes1_->setTextAlignment(ui::TextAlignment::Center);
    lblDes2_ = std::make_shared<ui::Label>();
    lblDes2_->setText(xml("new_pc_manager_popup_desc"));
    lblDes2_->setTextAlignment(ui::TextAlignment::Center);
    lblDes2_->setNumberOfLines(2);
    imageViewCenter_ = std::make_shared<ui::ImageView>();
    imageViewCenter_->setImage(
        ui::Image::named(AppTheme::modeType() == 1 ? "pcDark.png" : "pcWhite.png"));
    btnClose_ = std::make_shared<CommonButton>();
    btnClose_->setTitle(NSStringAwesome::awesomeIcon(kGlyphClose));
    btnClose_->titleLabel()->setFont(
        ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    btnClose_->setAccessibilityLabel(xml("close_text"));
    btnClose_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->didTabBtnClose();
        },
        ui::ControlEvents::TouchUpInside);
    btnStart_ = std::make_shared<CommonButton>();
    btnStart_->setTitle(xml("new_pc_manager_popup_button"));
    btnStart_->titleLabel()->setFont(AppTheme::fontM(14));
    btnStart_->addAction(
        [self](ui::Control&) {
            if (auto s = self()) s->didTabBtnStart();
        },
        ui::ControlEvents::TouchUpInside);
    for (const auto& v : {std::static_pointer_cast<ui::View>(lblDes1_),
                          std::static_pointer_cast<ui::View>(lblDes2_),
                          std::static_pointer_cast<ui::View>(imageViewCenter_),
                          std::static_pointer_cast<ui::View>(btnStart_),
                          std::static_pointer_cast<ui::View>(btnClose_)})
        firstBgView_->addSubview(v);
}

void NewPCPopViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    isShowAd = false;
    Util::setUserDefaultStandard(kLastShownKey, fnd::Date::now().timeIntervalSinceReferenceDate());
}

void NewPCPopViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // The card rises from the bottom edge to its place.
    ui::Rect f = firstBgView_->frame();
    f.origin.y = view()->bounds().height();
    firstBgView_->setFrame(f);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    ui::View::animate(
        kEntrySeconds,
        [this] {
            ui::Rect to = firstBgView_->frame();
            to.origin.y = firstBgOrgMinY_;
            firstBgView_->setFrame(to);
        },
        [weak](bool) {
            auto s = std::static_pointer_cast<NewPCPopViewController>(weak.lock());
            if (!s) return;
            s->isAnimationFinish_ = true;
            s->view()->setNeedsLayout();
        });
}

void NewPCPopViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    CurrentUser::setIsShowedSyncAd(false);
}

void NewPCPopViewController::didTabBtnClose() {
    dismissViewControllerAnimated(
        false, [] { fnd::NotificationCenter::defaultCenter().post("inOutRootCheckStart"); });
}

void NewPCPopViewController::didTabBtnStart() {
    dismissViewControllerAnimated(false, [] {
        fnd::RunLoop::main().after(kArticleDelay, [] { PopUpUrlUtil::popUpNewPCInstallHelp(); });
    });
}

void NewPCPopViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const bool small = Config::IS_IPHONE_5();
    const double cardW = small ? 300 : 345, cardH = small ? 350 : 370;
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(ui::Color::clear());
    clearBgView_->setFrame(b);
    firstBgOrgMinY_ = b.height() / 2 - cardH / 2;
    firstBgView_->setBackgroundColor(AppTheme::highlightWhite());
    lblDes1_->setFont(AppTheme::fontB(small ? 14 : 16));
    lblDes1_->setTextColor(AppTheme::textStrong());
    lblDes1_->setFrame({0, small ? 30.0 : 45.0, cardW, lblDes1_->sizeThatFits({cardW, 0}).height});
    lblDes2_->setFont(AppTheme::fontR(small ? 11 : 13));
    lblDes2_->setTextColor(AppTheme::textMedium());
    lblDes2_->setFrame({15, lblDes1_->frame().maxY() + 14, cardW - 30,
                        lblDes2_->sizeThatFits({cardW - 30, 0}).height});
    btnClose_->setTitleColor(AppTheme::textMedium());
    btnClose_->setFrame({cardW - 48, 4, 40, 40});
    imageViewCenter_->setFrame({0, lblDes2_->frame().maxY(), cardW, 224});
    btnStart_->setTitleColor(AppTheme::active());
    btnStart_->setBackgroundColor(AppTheme::base());
    btnStart_->setFrame({0, imageViewCenter_->frame().maxY(), cardW, 56});
    double height = cardH, top = firstBgView_->frame().minY();
    if (isAnimationFinish_) {
        // Centred on what it holds.
        height = btnStart_->frame().maxY();
        top = b.height() / 2 - height / 2;
    } else if (firstBgView_->frame().height() == 0) {
        top = firstBgOrgMinY_;
    }
    firstBgView_->setFrame({(b.width() - cardW) / 2, top, cardW, height});
}
