#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "foundation/Bitmap.h"
#include "platform/ui/ScrollView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// Shows a record's photos full screen, one page each: a swipe pages between
// them, a double tap zooms a page to twice its size and back, the counter
// says which page is shown ("2 / 3"), and the done button closes it.
class PhotoBrowserViewCon : public BaseViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr double kZoomScale = 2;

    // Opens on `startIndex` (kept inside the photos).
    static std::shared_ptr<PhotoBrowserViewCon> initWithPhotos(std::vector<Bitmap> photos,
                                                               int startIndex);

    int currentIndex() const { return currentIndex_; }
    int photoCount() const { return static_cast<int>(photos_.size()); }
    // Shows the page at `index` (kept inside the photos).
    void setCurrentIndex(int index);
    // The double tap on the shown page: zoomed in or back to fit.
    void toggleZoom();
    bool isZoomed() const { return zoomed_; }
    std::string counterText() const;
    // Closes the browser; `onDone` runs once it is gone.
    void done();
    std::function<void()> onDone;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // The paging view (tests drag it as a finger would).
    const std::shared_ptr<ui::ScrollView>& pagingView() const { return paging_; }

  private:
    void pageSettled();
    void layoutPages();

    std::vector<Bitmap> photos_;
    int currentIndex_ = 0;
    bool zoomed_ = false;
    bool closing_ = false;
    std::shared_ptr<ui::ScrollView> paging_;
    std::vector<std::shared_ptr<ui::ScrollView>> pages_;
    std::shared_ptr<ui::Button> btnDone_;
    std::shared_ptr<ui::Label> lblCounter_;
};
