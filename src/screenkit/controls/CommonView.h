#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Transient feedback for every screen: one loading overlay and one toast
// bubble for the whole process (made on first use, reused), a system action
// sheet from a list of titles and a two-button alert. The overlay and the
// toast go into the key window. Main thread only.
class CommonView {
  public:
    static constexpr int kLoadingOverlayTag = 987123;
    static constexpr double kToastSeconds = 2;
    static constexpr double kToastFadeSeconds = 0.3;

    // Overlay with dimming, spinner and the text of "loading" (or `text`).
    static void ShowLoadingWaiting();
    static void ShowLoadingWaiting(const std::string& text);
    static void ShowLoadingWaiting(const std::string& text, bool isOverLayColor,
                                   bool isShowLoadingImage);
    // The overlay with `text` and a Cancel button under it whose tap runs
    // `cancel`; shown again while up, it only takes the new text and action.
    static void ShowLoadingWaitingWithCancel(const std::string& text, std::function<void()> cancel);
    // Takes overlay, spinner, label and Cancel out of their superviews.
    static void HideLoadingWaiting();

    // 4 and 5: an account must be chosen; 6: a category; else an empty text.
    static void ShowToastViewByType(int type);
    // Near the bottom.
    static void ShowToastView(const std::string& text);
    // Near the bottom (location non-zero) or near the top (0).
    static void ShowToastView(const std::string& text, int location);
    // At `positionY` points; hides itself 2 seconds later (an earlier
    // toast's hide is not cancelled).
    static void ShowToastViewPositionY(const std::string& text, int positionY);
    // Fades the toast out in 0.3 s, then takes it out of the window.
    static void hideToastView();

    // A system action sheet: one action per title (the handler gets its
    // index) and a cancel action (the handler gets the number of titles).
    static void ActionSheetShowStr(const std::shared_ptr<ui::ViewController>& screen,
                                   const std::vector<std::string>& arrayStr, const std::string& str,
                                   const std::shared_ptr<ui::View>& sender,
                                   std::function<void(int index)> actionSheetHandler);
    // A system alert: the optional "no" button (answers 0) first, then the
    // "yes" button (answers 1). The handler runs once the alert is gone.
    static void ShowNewAlert(const std::shared_ptr<ui::ViewController>& screen,
                             const std::string& messageStr, const std::string& noStr,
                             const std::string& yesStr, std::function<void(int)> alertHandler);

    // The shared views, null before their first use (for hosts and tests).
    static std::shared_ptr<ui::View> loadingOverlay();
    static std::shared_ptr<ui::ImageView> loadingSpinner();
    static std::shared_ptr<ui::Label> loadingLabel();
    static std::shared_ptr<ui::Button> loadingCancelButton();
    static std::shared_ptr<ui::View> toastBubble();
    static std::shared_ptr<ui::Label> toastLabel();
    // Whether the spinner's endless turn is on (the toolkit draws it still).
    static bool isSpinning();
    // The window the shared views and window-wide pop-ups go into: the
    // application's key window, else the last window made key.
    static std::shared_ptr<ui::Window> keyWindow();

  private:
    CommonView() = delete;
    static void _hideToastView();
};
