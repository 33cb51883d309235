#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

class CommonButton;
class HButton;
class HIconButton;
namespace ui {
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

// The sheet that promotes the maker's calculator app over the records tab:
// Download, decline for good, or close. Every way out posts
// "inOutRootCheckStart", so the start-up chain goes on.
class TabuloAdViewController : public ui::ViewController {
  public:
    // Offered while the close count is at most this.
    static constexpr int kMaxCloseCount = 2;
    // Declining for good sets the count past it.
    static constexpr int kDeclinedCount = 4;

    static std::shared_ptr<TabuloAdViewController> init();
    void tabuloAdDownloadAction(std::function<void()> action) { downloadAction_ = std::move(action); }
    void dismiss();

    // The start-up step: presents the sheet over `root` when it is due,
    // else posts "inOutRootCheckStart" at once.
    static void checkShowTabulo(ui::ViewController& root);
    // Korean, English or Japanese, from the day after the first launch,
    // while closed at most twice and the app is not installed.
    static bool isOfferDue();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblTop;
    std::shared_ptr<ui::ImageView> imageView1;
    std::shared_ptr<ui::ImageView> imageView2;
    std::shared_ptr<HIconButton> btnDownload;
    std::shared_ptr<HButton> btnDoNotShow;
    std::shared_ptr<CommonButton> btnClose;
    std::shared_ptr<HButton> btnBlank;

  private:
    void leave(std::function<void()> after);

    std::function<void()> downloadAction_;
};
