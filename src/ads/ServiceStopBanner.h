#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

class CommonButton;
namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

// The announcement that the maker's older edition is no longer served: the
// app icon, a title and a subtitle with a highlighted phrase each. The
// whole strip opens the page with the details; a small control closes it.
class ServiceStopBanner : public ui::View {
  public:
    // Shown on the records tab while closed at most this often...
    static constexpr int kMaxCloses = 2;
    // ...and at least this many days after the last close.
    static constexpr int kDaysBetween = 7;
    static constexpr const char* kCountKey = "countCloseServiceStopBanner";
    static constexpr const char* kLastCloseKey = "lastCloseServiceStopDate";

    explicit ServiceStopBanner(std::function<void()> tapAction);

    // The records tab's rule: the ad-supported edition, the remote switch
    // "SHOW_OLVANE_NOT_SUPPORT" at 1, closed at most twice, seven calendar
    // days since the last close (or never closed).
    static bool isDue();
    // What a close stores: now as the last close, one more close.
    static void recordClose();
    // The page with the details, in a modal navigation controller.
    static std::shared_ptr<ui::ViewController> makeServiceStopPage();

    // The phrases highlighted in the title and the subtitle, by language.
    static std::string titlePhrase();
    static std::string subtitlePhrase();

    void setServiceStopBannerCloseHandler(std::function<void()> handler) {
        closeHandler_ = std::move(handler);
    }
    void setIsHideClose(bool hide);
    void didTabBtnClose();
    void didTabSelf();
    // Highlight the title / the subtitle.
    void dddd1();
    void dddd2();

    void layoutSubviews() override;
    std::string className() const override { return "ServiceStopBanner"; }

    std::shared_ptr<ui::Label> title, subTitle;
    std::shared_ptr<ui::ImageView> rightImageView;
    std::shared_ptr<CommonButton> tapButton, btnClose;
    bool isHideClose = false;

  private:
    std::function<void()> tapAction_;
    std::function<void()> closeHandler_;
};
