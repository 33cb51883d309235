/*
 * Plays the launch overlay as a chain of timed steps: firstAnimation() starts the run,
 * secondAnmation() decides about the jump, afterJump() places the figure for what follows, and
 * finish() takes the overlay away. Steps are queued through later(), which holds the overlay
 * weakly, so releasing it breaks the chain and the finished block then doesn't run. The steps use
 * shared_from_this(), so the view must already be owned by a shared_ptr when firstAnimation() is
 * called. The number of jumps left is kept in the user defaults and so lasts across launches.
 */
#include "app/LaunchView.h"

#include "foundation/Config.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kRest = "pigRun01.png";
constexpr const char* kRunA = "pigRun02.png";
constexpr const char* kRunB = "pigRun03.png";
constexpr const char* kJumpA = "pigRun04.png";
constexpr const char* kJumpB = "pigRun05.png";
constexpr const char* kJumpEnd = "pigRun06.png";
constexpr const char* kLogo = "logoW.png";

fnd::UserDefaults defaults() { return fnd::UserDefaults::standardUserDefaults(); }

// Runs `task` on the main queue after `seconds` while the overlay lives.
void later(const std::shared_ptr<LaunchView>& view, double seconds,
           std::function<void(LaunchView&)> task) {
    std::weak_ptr<LaunchView> weak = view;
    fnd::RunLoop::main().after(seconds, [weak, task = std::move(task)] {
        // The locked pointer keeps the overlay alive for the whole task, even when the task
        // removes it from its superview.
        if (auto self = weak.lock()) task(*self);
    });
}

}  // namespace

LaunchView::LaunchView(bool passcodeSet, std::function<void()> finished)
    : passcodeSet_(passcodeSet), finished_(std::move(finished)) {
    // For these two languages lanchImageView_ stays null; the figure methods allow for that, and
    // the steps keep the same timing with only the logo on screen.
    if (!Config::IsTurkish() && !Config::IsIndonesia()) makeFigure();
    logImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(kLogo));
    addSubview(logImageView_);
    // Seeded only when the key is absent, so a count that has run down to 0 stays there instead of
    // starting again at 2.
    if (defaults().objectForKey(kCountKey).isNull())
        defaults().setObject(static_cast<std::int64_t>(kFirstLaunchesWithJump), kCountKey);
}

void LaunchView::makeFigure() {
    if (lanchImageView_) lanchImageView_->removeFromSuperview();
    lanchImageView_ = std::make_shared<ui::ImageView>();
    addSubview(lanchImageView_);
    showFigure(kRest);
}

void LaunchView::showFigure(const std::string& name, std::vector<std::string> frames) {
    // The names are recorded even without an image view, so the accessors still tell the current
    // step.
    figureImage_ = name;
    figureFrames_ = std::move(frames);
    if (lanchImageView_) lanchImageView_->setImage(ui::Image::named(name));
}

void LaunchView::layoutSubviews() {
    setBackgroundColor(AppTheme::introRed());
    const ui::Size size = bounds().size;
    const double bottom = ui::Screen::mainScreen().safeAreaInsets().bottom;
    // Half of the 82 wide logo is 41, which centres it. In a view 800 high with a bottom inset of
    // 34, y is 800 - 99.5 - 34 - 17 = 649.5.
    logImageView_->setFrame({size.width * 0.5 - 41, size.height - 99.5 - bottom - 17, 82, 17});
}

void LaunchView::lanchImageViewCenter() {
    if (!lanchImageView_) return;
    const ui::Size size = bounds().size;
    // Centres the 140 x 175 figure and then lifts it by 70: in a 400 x 800 view it lies at x 130,
    // y 242.5.
    lanchImageView_->setFrame({size.width * 0.5 - 70, size.height * 0.5 - 87.5 - 70, 140, 175});
}

void LaunchView::lanchImageViewCenter2() {
    if (!lanchImageView_) return;
    const ui::Size size = bounds().size;
    lanchImageView_->setFrame({size.width * 0.5 - 36.5, Config::IS_IPHONE_5() ? 10.0 : 49.0, 73, 91});
}

void LaunchView::firstAnimation() {
    if (Config::IS_IPHONE_5()) {
        finish();
        return;
    }
    lanchImageViewCenter();
    showFigure(kRest, {kRunA, kRunB});
    later(std::static_pointer_cast<LaunchView>(shared_from_this()), kRunSeconds,
          [](LaunchView& self) { self.secondAnmation(); });
}

void LaunchView::secondAnmation() {
    // Passing no frames ends the run cycle while the picture stays the same.
    showFigure(figureImage_);
    double jumpSeconds = 0;
    const std::int64_t count = defaults().integerForKey(kCountKey);
    // A stored 2 gives a jump and leaves 1, then 1 gives a jump and leaves 0; from then on
    // jumpSeconds stays 0.
    if (count != 0) {
        defaults().setObject(count - 1, kCountKey);
        jumpSeconds = kJumpSeconds;
    }
    later(std::static_pointer_cast<LaunchView>(shared_from_this()), kReplaceDelay,
          [jumpSeconds](LaunchView& self) {
              if (self.lanchImageView_) {
                  self.makeFigure();
                  // The replacement view has no frame of its own yet, so it must be placed again.
                  self.lanchImageViewCenter();
              }
              if (jumpSeconds != 0) self.showFigure(kJumpEnd, {kJumpA, kJumpB, kJumpEnd});
              later(std::static_pointer_cast<LaunchView>(self.shared_from_this()), jumpSeconds,
                    [jumpSeconds](LaunchView& s) { s.afterJump(jumpSeconds); });
          });
}

void LaunchView::afterJump(double jumpSeconds) {
    if (!passcodeSet_) {
        showFigure(jumpSeconds != 0 ? kJumpEnd : kRunB);
        finish();
        return;
    }
    showFigure(kRest);
    // Without a jump there is no animated move either: the resting figure stays where it is until
    // the overlay goes.
    if (jumpSeconds == 0) {
        finish();
        return;
    }
    std::weak_ptr<LaunchView> weak = std::static_pointer_cast<LaunchView>(shared_from_this());
    // The completion ignores its flag, so an interrupted move also leads to finish().
    ui::View::animate(
        jumpSeconds, [weak] { if (auto s = weak.lock()) s->lanchImageViewCenter2(); },
        [weak](bool) {
            if (auto s = weak.lock()) s->finish();
        });
}

void LaunchView::finish() {
    later(std::static_pointer_cast<LaunchView>(shared_from_this()), kFinishDelay,
          [](LaunchView& self) {
              self.removeFromSuperview();
              if (auto done = std::move(self.finished_)) done();
          });
}
