/*
 * Builds a tappable bar of three labels (symbol, title, last sync time) and starts a full sync
 * through the installed cloud service on a tap. make creates the labels and wires the tap once;
 * layoutSubviews applies fonts, colours, the time text and the frames on each pass, so a theme
 * change or a newer sync time shows at the next layout.
 */
#include "screenkit/base/CloudSyncView.h"

#include <algorithm>

#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "screenkit/base/CloudService.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"

namespace {

constexpr double kMaxHeight = 36;
constexpr double kBaseHeight = 28;
constexpr double kTimeMaxWidth = 200;
constexpr double kTimeMaxWidthSmall = 170;

std::string localizedText(const char* key) {
    return LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName(key);
}

}  // namespace

std::shared_ptr<CloudSyncView> CloudSyncView::make() {
    // Uses new because the constructor is private and out of make_shared's reach. The shared
    // pointer must exist before addTarget, which takes the bar itself as target.
    std::shared_ptr<CloudSyncView> bar(new CloudSyncView());
    bar->lblSymbol_ = std::make_shared<ui::Label>();
    bar->lblSymbol_->setText(NSStringAwesome::awesomeIcon(kSyncGlyph));
    bar->lblTitle_ = std::make_shared<ui::Label>();
    bar->lblTitle_->setText(localizedText("cloud_sync_now"));
    bar->lblLastSyncTime_ = std::make_shared<ui::Label>();
    bar->lblLastSyncTime_->setTextAlignment(ui::TextAlignment::Right);
    // These two texts vary in length, so they may shrink to half their font size when their frame
    // is too narrow.
    for (const auto& label : {bar->lblTitle_, bar->lblLastSyncTime_}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.5);
    }
    bar->addSubview(bar->lblSymbol_);
    bar->addSubview(bar->lblTitle_);
    bar->addSubview(bar->lblLastSyncTime_);
    bar->addTarget(bar, &CloudSyncView::didTabSelf, ui::ControlEvents::TouchUpInside);
    return bar;
}

void CloudSyncView::didTabSelf() {
    CloudService::current().syncAll();
}

// Grows with the screen ratio up to the cap: ratio 1 gives 28, 1.2 gives 33.6, and 1.3 would give
// 36.4 but stops at 36.
double CloudSyncView::barHeight() { return std::min(kMaxHeight, kBaseHeight * ScreenRatio()); }

std::string CloudSyncView::lastSyncText() {
    std::string when;
    if (const auto last = CurrentUser::lastDateSyncAll()) {
        fnd::DateFormatter formatter;
        formatter.setLocalizedDateFormatFromTemplate(Config::IsLongLanguage() ? "M/d HH:mm"
                                                                              : "yyyy/M/d a h:m");
        when = formatter.stringFromDate(*last);
    }
    std::string text = localizedText("config_cloud_realtime_sync_date");
    // With no sync date yet, the placeholder is replaced by nothing, so the raw "%@" is not shown.
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, when);
    return text;
}

void CloudSyncView::layoutSubviews() {
    ui::Rect frame = this->frame();
    frame.size.height = barHeight();
    // The owner's height is overridden by barHeight, but the frame is written only when the two
    // differ.
    if (frame.size.height != this->frame().size.height) setFrame(frame);
    setBackgroundColor(AppTheme::blueBG());
    const bool small = Config::IS_IPHONE_5();
    const double size = small ? 10 : 12;
    const double height = frame.size.height;
    const double width = frame.size.width;

    lblSymbol_->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, size));
    lblSymbol_->setTextColor(AppTheme::blue());
    lblSymbol_->setFrame({kSideMargin, 0, kGlyphWidth, height});

    lblLastSyncTime_->setFont(AppTheme::fontR(size));
    lblLastSyncTime_->setTextColor(AppTheme::textBanner1());
    lblLastSyncTime_->setText(lastSyncText());
    // Measured after the font and text are set, and before the title is placed, because the title
    // gets what the time leaves. At width 375 with a fitted width of 180, the time starts at 180
    // and the title runs from 30 for 135, leaving a gap of 15.
    const double fitted = lblLastSyncTime_->sizeThatFits({width, height}).width;
    const double timeWidth = std::min(fitted, small ? kTimeMaxWidthSmall : kTimeMaxWidth);
    lblLastSyncTime_->setFrame({width - kSideMargin - timeWidth, 0, timeWidth, height});

    lblTitle_->setFont(AppTheme::fontR(size));
    lblTitle_->setTextColor(AppTheme::blue());
    const double titleX = kSideMargin + kGlyphWidth;
    lblTitle_->setFrame({titleX, 0, std::max(0.0, width - kSideMargin - timeWidth - kSideMargin - titleX),
                         height});
}
