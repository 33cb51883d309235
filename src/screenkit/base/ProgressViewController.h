#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The translucent sheet over the whole window while the sync engine moves
// many photos: a box with a bar and a percentage, which turns into a check
// mark once the run is complete. The run that presented it feeds it and
// takes it down. Main thread only.
class ProgressViewController : public ui::ViewController {
  public:
    static constexpr double kBoxHeight = 59;
    static constexpr double kBoxMargin = 40;
    static constexpr double kTrackHeight = 7;
    static constexpr double kTrackInset = 20;
    static constexpr char32_t kCheckGlyph = 61452;

    // `total` items, `done` of them finished; ignored once complete.
    void setProgressValue(int total, int done);
    void progressComplete();

    bool isComplete() const { return isComplete_; }
    double ratio() const { return ratio_; }
    const std::shared_ptr<ui::Label>& lblText() const { return lblText_; }
    const std::shared_ptr<ui::View>& viewBox() const { return viewBox_; }
    const std::shared_ptr<ui::View>& progressBar() const { return progressBar_; }
    const std::shared_ptr<ui::View>& progressValueBar() const { return progressValueBar_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void layoutFill();

    std::shared_ptr<ui::View> clearBgView_;
    std::shared_ptr<ui::View> viewBox_;
    std::shared_ptr<ui::View> progressBar_;
    std::shared_ptr<ui::View> progressValueBar_;
    std::shared_ptr<ui::Label> lblText_;
    bool isComplete_ = false;
    double ratio_ = 0;
};
