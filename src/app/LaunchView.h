#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// The overlay that covers the tab root at launch while the running figure
// plays: a run of 0.6 s, then a jump of 0.6 s on the first two launches
// (counted down in "LanchViewAnimaintCount"), then, when a passcode is set,
// a 0.6 s move of the figure to the top where the passcode screen lays its
// own figure. It always ends in finish(), which removes the overlay 0.1 s
// later and calls the finished block. All delays run on the main queue, so
// the manual clock drives them in tests.
class LaunchView : public ui::View {
  public:
    static constexpr const char* kCountKey = "LanchViewAnimaintCount";
    static constexpr int kFirstLaunchesWithJump = 2;
    static constexpr double kRunSeconds = 0.6;
    static constexpr double kJumpSeconds = 0.6;
    static constexpr double kRunCycleSeconds = 0.4;
    static constexpr double kReplaceDelay = 0.0001;
    static constexpr double kFinishDelay = 0.1;

    // `passcodeSet` decides where the figure ends; `finished` runs once the
    // overlay is gone.
    LaunchView(bool passcodeSet, std::function<void()> finished);

    void layoutSubviews() override;
    void firstAnimation();
    void secondAnmation();
    void lanchImageViewCenter();
    void lanchImageViewCenter2();
    void finish();

    // The figure and the pictures it is cycling through (empty when still).
    const std::shared_ptr<ui::ImageView>& lanchImageView() const { return lanchImageView_; }
    const std::shared_ptr<ui::ImageView>& logImageView() const { return logImageView_; }
    const std::string& figureImage() const { return figureImage_; }
    const std::vector<std::string>& figureFrames() const { return figureFrames_; }

  private:
    void makeFigure();
    void showFigure(const std::string& name, std::vector<std::string> frames = {});
    void afterJump(double jumpSeconds);

    bool passcodeSet_;
    std::function<void()> finished_;
    std::shared_ptr<ui::ImageView> lanchImageView_;
    std::shared_ptr<ui::ImageView> logImageView_;
    std::string figureImage_;
    std::vector<std::string> figureFrames_;
};
