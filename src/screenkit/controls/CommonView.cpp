/*
 * Shows three kinds of feedback above the screens: a loading overlay, a toast, and system alerts
 * or action sheets. The overlay and the toast reuse one set of views kept in shared(), created on
 * first use, set up again on each show and merely detached on hide, so a new call changes what is
 * already on screen. Toasts take themselves away through a run loop timer and a fade. Sheets and
 * alerts are made anew each time and answer through a handler with an index.
 */
#include "screenkit/controls/CommonView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace {

// The pointers stay null until the first show that needs them, and stay set after a hide; being on
// screen is told by superview(), not by a non-null pointer.
struct SharedViews {
    std::shared_ptr<ui::View> overlay;
    std::shared_ptr<ui::ImageView> spinner;
    std::shared_ptr<ui::Label> loadingLabel;
    std::shared_ptr<ui::Button> cancel;
    std::function<void()> cancelAction;
    std::shared_ptr<ui::View> bubble;
    std::shared_ptr<ui::Label> toastLabel;
    bool spinning = false;
};

SharedViews& shared() {
    static SharedViews views;
    return views;
}

std::shared_ptr<ui::Window> firstWindow() {
    if (auto window = ui::Application::sharedApplication().keyWindow()) return window;
    return ui::Window::keyWindow();
}

ui::Size windowSize() {
    if (auto window = firstWindow()) return window->frame().size;
    // Before there is a window the configured size stands in, so frames can still be computed.
    return {Config::WindowWidth(), Config::WindowHeight()};
}

// The spinner picture: the resource when there is one, else a drawn ring of
// fading spokes.
std::shared_ptr<ui::Image> spinnerImage() {
    if (auto image = ui::Image::named("spinner.png")) return image;
    return ui::Image::drawn(
        {34, 34},
        [](ui::Graphics& g) {
            // Twelve spokes 30 degrees apart, from radius 8 to 15 around (17, 17). Spoke 0 runs
            // from (25, 17) to (32, 17) at opacity 0.2 and spoke 11 is fully opaque, which gives
            // the fading tail.
            for (int i = 0; i < 12; ++i) {
                const double angle = i * M_PI / 6;
                const double c = std::cos(angle), s = std::sin(angle);
                g.strokeLine({17 + c * 8, 17 + s * 8}, {17 + c * 15, 17 + s * 15},
                             ui::Color::white(1, 0.2 + 0.8 * i / 11.0), 3);
            }
        },
        "spinner");
}

}  // namespace

void CommonView::ShowLoadingWaiting() {
    ShowLoadingWaiting(NSStringLocalized::localizedXml("loading"), true, true);
}

void CommonView::ShowLoadingWaiting(const std::string& text) {
    ShowLoadingWaiting(text, true, true);
}

void CommonView::ShowLoadingWaiting(const std::string& text, bool isOverLayColor,
                                    bool isShowLoadingImage) {
    auto& v = shared();
    // A plain overlay has no Cancel.
    if (v.cancel) v.cancel->removeFromSuperview();
    v.cancelAction = nullptr;
    const ui::Size size = windowSize();
    if (!v.overlay) v.overlay = std::make_shared<ui::View>();
    v.overlay->setBackgroundColor(isOverLayColor ? AppTheme::colorBgOverlay() : ui::Color::clear());
    v.overlay->setFrame({0, 0, size.width, size.height});
    v.overlay->setTag(kLoadingOverlayTag);

    if (!v.spinner) v.spinner = std::make_shared<ui::ImageView>(spinnerImage());
    const double width = v.overlay->frame().width(), height = v.overlay->frame().height();
    // Centred across and set above the middle: in an 800 high window the spinner covers 359 to 393
    // and the label below it 401 to 417.
    v.spinner->setFrame({width / 2 - 17, height / 2 - 41, 34, 34});
    v.spinning = false;
    if (isShowLoadingImage) {
        v.spinning = true;
        v.overlay->addSubview(v.spinner);
    } else {
        // An earlier call may have left the shared spinner in the overlay. Its frame is still set
        // above because the label is placed from it.
        v.spinner->removeFromSuperview();
    }

    if (!v.loadingLabel) v.loadingLabel = std::make_shared<ui::Label>();
    auto& label = *v.loadingLabel;
    label.setFont(AppTheme::fontR(13));
    label.setMinimumScaleFactor(0.5);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setFrame({15, v.spinner->frame().maxY() + 8, width - 30, 16});
    label.setBackgroundColor(ui::Color::clear());
    label.setTextAlignment(ui::TextAlignment::Center);
    label.setNumberOfLines(1);
    label.setText(text);
    label.setTextColor(AppTheme::white());
    v.overlay->addSubview(v.loadingLabel);

    // Without a window the overlay is prepared but not shown.
    if (auto window = firstWindow()) window->addSubview(v.overlay);
}

void CommonView::ShowLoadingWaitingWithCancel(const std::string& text, std::function<void()> cancel) {
    auto& v = shared();
    // Already up with its button: swap only the action and the text, so the overlay isn't set up
    // again. The label exists here, because the button is only made after ShowLoadingWaiting has
    // made the label.
    if (v.cancel && v.cancel->superview() && v.overlay && v.overlay->superview()) {
        v.cancelAction = std::move(cancel);
        v.loadingLabel->setText(text);
        return;
    }
    ShowLoadingWaiting(text, true, true);
    // Set after the plain overlay, which takes any action away.
    v.cancelAction = std::move(cancel);
    if (!v.cancel) {
        v.cancel = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        v.cancel->setTitleColor(AppTheme::white());
        v.cancel->setBackgroundColor(AppTheme::activeFill());
        v.cancel->layer().cornerRadius = 8;
        // Added once, when the button is made. It reads the shared action at each tap, so later
        // calls need only replace that; the local copy keeps the function alive if hiding clears
        // the shared one while it runs.
        v.cancel->addAction(
            [](ui::Control&) {
                // The action may hide the overlay, and with it this button.
                if (auto action = shared().cancelAction) action();
            },
            ui::ControlEvents::TouchUpInside);
    }
    v.cancel->setTitle(NSStringLocalized::localizedXml("cancel_text"));
    const double width = v.overlay->frame().width();
    v.cancel->setFrame({width / 2 - 60, v.loadingLabel->frame().maxY() + 16, 120, 40});
    v.overlay->addSubview(v.cancel);
}

// Callable when nothing is shown, as each view is tested first. Clearing the action also frees
// whatever it captured; the views themselves stay for the next show.
void CommonView::HideLoadingWaiting() {
    auto& v = shared();
    if (v.cancel) v.cancel->removeFromSuperview();
    v.cancelAction = nullptr;
    if (v.overlay) v.overlay->removeFromSuperview();
    if (v.spinner) v.spinner->removeFromSuperview();
    if (v.loadingLabel) v.loadingLabel->removeFromSuperview();
    v.spinning = false;
}

void CommonView::ShowToastViewByType(int type) {
    std::string text;
    if (type == 4 || type == 5) {
        text = NSStringLocalized::localizedXml("inout_edit_message2");
    } else if (type == 6) {
        text = NSStringLocalized::localizedXml("inout_edit_message1");
    }
    ShowToastView(text);
}

void CommonView::ShowToastView(const std::string& text) {
    ShowToastView(text, 2);
}

void CommonView::ShowToastView(const std::string& text, int location) {
    // Zero means 120 from the top, any other value the bottom, clear of the tab bar: height 800
    // with a bar of 50 gives 800 - 40 - 50 = 710. The cast drops a fraction.
    const int y =
        location != 0 ? static_cast<int>(windowSize().height - 40 - Config::TabBarHeight()) : 120;
    ShowToastViewPositionY(text, y);
}

void CommonView::ShowToastViewPositionY(const std::string& text, int positionY) {
    auto& v = shared();
    const double W = windowSize().width;
    if (!v.bubble) v.bubble = std::make_shared<ui::View>();
    // A message, not a control: a finger on it reaches what lies under it
    // (the bottom toast sits over a form's Save on a small screen).
    v.bubble->setUserInteractionEnabled(false);
    v.bubble->layer().cornerRadius = 18;
    v.bubble->setBackgroundColor(AppTheme::reversal().withAlpha(0.5));
    // The previous toast's fade left the reused bubble at alpha 0.
    v.bubble->setAlpha(1);

    if (!v.toastLabel) {
        v.toastLabel = std::make_shared<ui::Label>();
        v.toastLabel->setBackgroundColor(ui::Color::clear());
        v.toastLabel->setTextAlignment(ui::TextAlignment::Center);
    }
    auto& label = *v.toastLabel;
    label.setFont(AppTheme::fontR(13));
    label.setTextColor(AppTheme::base());
    label.setText(text);
    label.setNumberOfLines(2);

    // The text is measured first and the bubble fitted to it, with 25 on each side. With W = 375
    // and w = 100, m is 150, the bubble starts at 112.5 and the label at 25 inside it.
    const double w = label.sizeThatFits({W - 100, 100}).width;
    const double m = std::min(w + 50, W - 50);
    v.bubble->setFrame({W / 2 - m / 2, static_cast<double>(positionY), m, 35});
    label.setFrame({m / 2 - w / 2, 0, w, 35});
    v.bubble->addSubview(v.toastLabel);
    if (auto window = firstWindow()) window->addSubview(v.bubble);

    fnd::RunLoop::main().after(kToastSeconds, [] { hideToastView(); });
}

void CommonView::hideToastView() {
    auto bubble = shared().bubble;
    if (!bubble) return;
    ui::View::animate(
        kToastFadeSeconds, [bubble] { bubble->setAlpha(0); }, [](bool) { _hideToastView(); });
}

void CommonView::_hideToastView() {
    if (auto bubble = shared().bubble) bubble->removeFromSuperview();
}

void CommonView::ActionSheetShowStr(const std::shared_ptr<ui::ViewController>& screen,
                                    const std::vector<std::string>& arrayStr,
                                    const std::string& str, const std::shared_ptr<ui::View>& sender,
                                    std::function<void(int index)> actionSheetHandler) {
    // With no screen to present on, the handler is never called.
    if (!screen) return;
    auto sheet = ui::AlertController::alertControllerWithTitle(
        "", str, ui::AlertControllerStyle::ActionSheet);
    // One handler object shared by all the actions, so it outlives this call and any state in it
    // is common to them. An empty handler is allowed; each action tests it.
    auto handler = std::make_shared<std::function<void(int)>>(std::move(actionSheetHandler));
    for (size_t i = 0; i < arrayStr.size(); ++i) {
        const int index = static_cast<int>(i);
        sheet->addAction(ui::AlertAction::actionWithTitle(
            arrayStr[i], ui::AlertActionStyle::Default, [handler, index](ui::AlertAction&) {
                if (*handler) (*handler)(index);
            }));
    }
    // Cancel reports the index after the last entry: three entries give 0 to 2, and Cancel gives
    // 3. Callers must compare with the list size before indexing.
    const int cancelIndex = static_cast<int>(arrayStr.size());
    sheet->addAction(ui::AlertAction::actionWithTitle(Config::appTextCancel(),
                                                      ui::AlertActionStyle::Cancel,
                                                      [handler, cancelIndex](ui::AlertAction&) {
                                                          if (*handler) (*handler)(cancelIndex);
                                                      }));
    // On a pad the sheet is a pop-over, anchored on the sender by Util.
    if (Config::IS_IPAD() && sender) {
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    }
    Util::presentViewControllerActionSheet(*screen, sender, sheet);
}

void CommonView::ShowNewAlert(const std::shared_ptr<ui::ViewController>& screen,
                              const std::string& messageStr, const std::string& noStr,
                              const std::string& yesStr, std::function<void(int)> alertHandler) {
    if (!screen) return;
    auto alert = ui::AlertController::alertControllerWithTitle("", messageStr,
                                                               ui::AlertControllerStyle::Alert);
    auto handler = std::make_shared<std::function<void(int)>>(std::move(alertHandler));
    // An empty noStr leaves a one-button alert. The yes button reports 1 in either case, so its
    // answer doesn't depend on how many buttons there are.
    if (!noStr.empty()) {
        alert->addAction(ui::AlertAction::actionWithTitle(noStr, ui::AlertActionStyle::Default,
                                                          [handler](ui::AlertAction&) {
                                                              if (*handler) (*handler)(0);
                                                          }));
    }
    alert->addAction(ui::AlertAction::actionWithTitle(yesStr, ui::AlertActionStyle::Default,
                                                      [handler](ui::AlertAction&) {
                                                          if (*handler) (*handler)(1);
                                                      }));
    screen->presentViewController(alert, true);
}

// Null before the first show; afterwards the same view, even while hidden.
std::shared_ptr<ui::View> CommonView::loadingOverlay() {
    return shared().overlay;
}
std::shared_ptr<ui::ImageView> CommonView::loadingSpinner() {
    return shared().spinner;
}
std::shared_ptr<ui::Label> CommonView::loadingLabel() {
    return shared().loadingLabel;
}
std::shared_ptr<ui::Button> CommonView::loadingCancelButton() {
    return shared().cancel;
}
std::shared_ptr<ui::View> CommonView::toastBubble() {
    return shared().bubble;
}
std::shared_ptr<ui::Label> CommonView::toastLabel() {
    return shared().toastLabel;
}

std::shared_ptr<ui::Window> CommonView::keyWindow() {
    return firstWindow();
}

// True from a show with the spinner picture until a hide or a show without it. It isn't derived
// from the window, so it's also true when there was no window to take the overlay.
bool CommonView::isSpinning() {
    return shared().spinning;
}
