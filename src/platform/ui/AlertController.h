#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

// One button of an alert.
class AlertAction {
  public:
    using Handler = std::function<void(AlertAction& action)>;

    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                        Handler handler = {});
    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const Handler& handler() const { return handler_; }

  private:
    friend class AlertController;
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::function<void()> changed_;
};

// The panel of an alert, as the dump shows it: title, message, text fields
// and one button per action.
class AlertView : public View {
  public:
    std::string title;
    std::string message;
    AlertControllerStyle style = AlertControllerStyle::Alert;
    std::shared_ptr<Label> titleLabel = std::make_shared<Label>();
    std::shared_ptr<Label> messageLabel = std::make_shared<Label>();

    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;
};

// An alert or an action sheet, presented over the current screen (the
// presenter stays and does not disappear). Tapping an action dismisses the
// alert (animated) and runs the action's handler once the dismissal has
// finished, so the handler sees the screen without the alert. Disabled
// actions and taps during the dismissal do nothing.
//
// Layout: the whole window is dimmed. An alert is a 270-point panel centred
// on the screen: title (semibold 17) and message (13), both wrapped, 20
// points from the top and 16 from the sides, then the text fields (30
// points high, 8 apart), then 44-point buttons: two actions side by side
// (a cancel action on the left), else one per row with the cancel action
// last. An action sheet is as wide as the screen less 16 (at most 400),
// at the bottom above the bottom safe-area inset: a panel with the title,
// message and 57-point rows, and the cancel action in its own panel 8
// points below.
class AlertController : public ViewController {
  public:
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::string title,
                                                                     std::string message,
                                                                     AlertControllerStyle style);

    AlertController();

    const std::string& alertTitle() const { return alertTitle_; }
    void setAlertTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    AlertControllerStyle preferredStyle() const { return style_; }

    // Actions in the order added; only one cancel action is kept (a second
    // one is refused with a warning).
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Alerts only.
    void addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // A person's tap on the action (see the class comment). False when the
    // action is not in the alert, is disabled, or a tap is already under way.
    bool tapAction(const std::shared_ptr<AlertAction>& action);
    // The first action with the title.
    bool tapActionWithTitle(std::string_view title);
    // The button that shows an action, once the view is loaded.
    std::shared_ptr<Button> buttonForAction(const std::shared_ptr<AlertAction>& action);

    void loadView() override;
    void viewDidLayoutSubviews() override;

  private:
    void rebuildButtons();

    std::string alertTitle_;
    std::string message_;
    AlertControllerStyle style_ = AlertControllerStyle::Alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<AlertView> panel_;
    std::shared_ptr<View> cancelPanel_;
    bool tapped_ = false;
};

}  // namespace ui
