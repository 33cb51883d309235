/*
 * Builds a tappable strip out of an image, a close cross and three labels, and routes its two
 * taps. The subviews, their texts and the tap actions are set up once, during construction;
 * layoutSubviews then places everything from the current width and applies the remaining colours
 * and the subtitle font. A tap on the strip runs the handler passed to the constructor, while a
 * tap on the cross goes through didTabBtnClose and its separately set handler. Either handler may
 * be empty.
 */
#include "settings/UpdateNewsBanner.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

UpdateNewsBanner::UpdateNewsBanner(int updateNewsBannerType, std::function<void()> updateNewsBannerTabHandler)
    : ui::Button(ui::ButtonType::Custom), type_(updateNewsBannerType), tapHandler_(std::move(updateNewsBannerTabHandler)) {
    build();
}

void UpdateNewsBanner::build() {
    rightImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("newPCBanner.png"));
    rightImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    btnClose_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    btnClose_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphClose));
    btnClose_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 22));
    titleNew_ = std::make_shared<ui::Label>();
    titleNew_->setText("NEW");
    titleNew_->setTextColor(AppTheme::failFill());
    titleNew_->setBackgroundColor(AppTheme::white());
    titleNew_->layer().cornerRadius = 8;
    titleNew_->setClipsToBounds(true);
    titleNew_->setFont(AppTheme::fontB(12));
    titleNew_->setTextAlignment(ui::TextAlignment::Center);
    titleNew_->setAdjustsFontSizeToFitWidth(true);
    titleNew_->setMinimumScaleFactor(0.5);
    title_ = std::make_shared<ui::Label>();
    title_->setText(NSStringLocalized::localizedXml("new_pc_manager_config_banner_title"));
    title_->setFont(AppTheme::fontB(16));
    title_->setAdjustsFontSizeToFitWidth(true);
    title_->setMinimumScaleFactor(0.5);
    title_->setTextColor(AppTheme::white());
    subTitle_ = std::make_shared<ui::Label>();
    // The wording is chosen once, when the banner is built, so a later change of this setting does
    // not alter a banner already on screen.
    subTitle_->setText(NSStringLocalized::localizedXml(UserSettings::checkIsShowMainAdBannerView()
                                                           ? "new_pc_manager_config_banner_desc_free"
                                                           : "new_pc_manager_config_banner_desc"));
    subTitle_->setAdjustsFontSizeToFitWidth(true);
    subTitle_->setMinimumScaleFactor(0.5);
    subTitle_->setTextColor(AppTheme::white());
    // The cross is added after the image, so it stays on top where both cover the last 44 points
    // of the strip.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{rightImageView_, btnClose_, titleNew_, title_, subTitle_})
        addSubview(v);
    // These views let touches through to the strip itself. The cross is left out because it needs
    // its own tap.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{rightImageView_, titleNew_, title_, subTitle_})
        v->setUserInteractionEnabled(false);
    // Both actions capture a plain pointer: the banner owns the cross, so a shared pointer would
    // form a cycle, and shared_from_this() cannot be used while the constructor is still running.
    btnClose_->addAction([this](ui::Control&) { didTabBtnClose(); }, ui::ControlEvents::TouchUpInside);
    addAction([this](ui::Control&) { didTabSelf(); }, ui::ControlEvents::TouchUpInside);
}

void UpdateNewsBanner::didTabSelf() {
    if (tapHandler_) tapHandler_();
}

void UpdateNewsBanner::didTabBtnClose() {
    // The handler may drop the last owner of this banner; keep it alive.
    auto self = shared_from_this();
    // A copy is called, so the handler may replace or clear closeHandler_ without destroying the
    // function that is running.
    auto handler = closeHandler_;
    setHidden(true);
    removeFromSuperview();
    if (handler) handler();
}

void UpdateNewsBanner::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double w = frame().width();
    subTitle_->setFont(AppTheme::fontL(Config::IS_IPHONE_5() ? 10 : 13));
    rightImageView_->setFrame({w - 152, 0, 152, 65});
    btnClose_->setTitleColor(AppTheme::white());
    btnClose_->setFrame({w - 44, 0, 44, 44});
    setBackgroundColor(AppTheme::failFill());
    titleNew_->setFrame({25, 14, 34, 17});
    // At a width of 375 the title starts at 25 + 34 + 5.5 = 64.5 and is 160 wide, so it ends at
    // 224.5, about where the image begins.
    title_->setFrame({titleNew_->frame().maxX() + 5.5, 14, w - 215, 17});
    const double x = titleNew_->frame().minX();
    subTitle_->setFrame({x, title_->frame().maxY() + 3, w - x - 150, 30});
}
