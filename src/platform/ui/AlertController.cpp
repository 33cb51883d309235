/*
 * Builds and runs an alert or an action sheet: a dimmed root view, a panel with texts, fields and
 * buttons, and for a sheet a second panel for the cancel button. Title, message, actions and
 * fields can be set before the view exists; loadView picks them up, and later changes are passed
 * on to the live views. buttons_ runs parallel to actions_, and the layout relies on an index
 * meaning the same in both. A tap goes from the button to tapAction, which dismisses the alert and
 * runs the action's handler from the completion.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetRowHeight = 57;
constexpr double kSide = 16;
constexpr double kFieldHeight = 30;

// The dimmed backdrop over the whole window.
class DimmingView : public View {
  public:
    using View::View;
};

// The button of one action.
class AlertActionButton : public Button {
  public:
    explicit AlertActionButton(AlertActionStyle style) : Button(ButtonType::System), style(style) {}
    AlertActionStyle style;
    void describe(std::vector<std::string>& fields) const override {
        Button::describe(fields);
        if (style == AlertActionStyle::Cancel) fields.push_back("cancel");
        if (style == AlertActionStyle::Destructive) fields.push_back("destructive");
    }
};

// The sheet's colours in the light and the dark look, the dark ones as
// readable on the dark panel as the light ones are on the white.
struct Look {
    Color panel, cancelPanel, text, tint, destructive;
};

// The values are given by position, so they must follow the order of the fields in Look.
Look lookFor(UserInterfaceStyle style) {
    if (style == UserInterfaceStyle::Dark) {
        return {Color::rgba(0.17, 0.17, 0.18), Color::rgba(0.17, 0.17, 0.18), Color::white(),
                Color::rgba(0.30, 0.63, 1), Color::rgba(1, 0.42, 0.39)};
    }
    return {Color::white(0.97), Color::white(), Color::black(), Color::rgba(0, 122 / 255.0, 1),
            Color::rgba(1, 59 / 255.0, 48 / 255.0)};
}

}  // namespace

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::string title, AlertActionStyle style,
                                                          Handler handler) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

// changed_ is installed by rebuildButtons. Before that there is no button to tell, and a button
// built later reads the enabled state itself.
void AlertAction::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (changed_) changed_();
}

void AlertView::describe(std::vector<std::string>& fields) const {
    if (!title.empty()) fields.push_back("title=" + quoteForDump(title));
    if (!message.empty()) fields.push_back("message=" + quoteForDump(message));
}

// The two labels are left out because describe already gives their texts as fields.
bool AlertView::dumpsSubview(const View& subview) const {
    return &subview != titleLabel.get() && &subview != messageLabel.get();
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(
    std::string title, std::string message, AlertControllerStyle style) {
    auto alert = std::make_shared<AlertController>();
    alert->alertTitle_ = std::move(title);
    alert->message_ = std::move(message);
    alert->style_ = style;
    return alert;
}

AlertController::AlertController() {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

// The panel's copy serves describe; the label gets its text in the layout pass, hence the request
// for one. Before loadView there is no panel, and the stored title is enough.
void AlertController::setAlertTitle(std::string title) {
    alertTitle_ = std::move(title);
    if (panel_) panel_->title = alertTitle_;
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void AlertController::setMessage(std::string message) {
    message_ = std::move(message);
    if (panel_) panel_->message = message_;
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    // The layout keeps a single index for the cancel action, so a second one is refused here.
    if (action->style() == AlertActionStyle::Cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == AlertActionStyle::Cancel; })) {
        fnd::Log::warning("ui", "an alert takes one cancel action only");
        return;
    }
    actions_.push_back(std::move(action));
    if (isViewLoaded()) rebuildButtons();
}

void AlertController::addTextFieldWithConfigurationHandler(
    std::function<void(TextField&)> configure) {
    if (style_ != AlertControllerStyle::Alert) {
        fnd::Log::warning("ui", "text fields belong to alerts only");
        return;
    }
    auto field = std::make_shared<TextField>();
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(Font::systemFont(13));
    // Runs after the default border and font are set, so the caller's choices win over them.
    if (configure) configure(*field);
    textFields_.push_back(field);
    if (panel_) {
        panel_->addSubview(field);
        panel_->setNeedsLayout();
    }
}

// True means that the tap was accepted. A disabled action, one that does not belong to this alert,
// or a second tap while the first is still being dismissed gives false and changes nothing.
bool AlertController::tapAction(const std::shared_ptr<AlertAction>& action) {
    if (tapped_ || !action || !action->isEnabled()) return false;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return false;
    tapped_ = true;
    std::weak_ptr<AlertController> weak =
        std::static_pointer_cast<AlertController>(shared_from_this());
    // The completion owns the action but not the controller, so the handler still runs if the
    // alert is gone by then. The flag is cleared before the handler, which therefore finds the
    // alert ready to take taps again.
    dismissViewControllerAnimated(true, [weak, action] {
        if (auto self = weak.lock()) self->tapped_ = false;
        if (action->handler_) {
            // Calling a copy keeps the callable alive even if handler_ is replaced during the
            // call.
            auto handler = action->handler_;
            handler(*action);
        }
    });
    return true;
}

// The first action with this title decides: if it is disabled the result is false, even when a
// later one has the same title.
bool AlertController::tapActionWithTitle(std::string_view title) {
    for (const auto& a : actions_) {
        if (a->title() == title) return tapAction(a);
    }
    return false;
}

std::shared_ptr<Button> AlertController::buttonForAction(
    const std::shared_ptr<AlertAction>& action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    // Before the view is loaded there are actions but no buttons yet, so the index would reach
    // past the end of buttons_.
    if (it == actions_.end() || buttons_.size() != actions_.size()) return nullptr;
    return buttons_[static_cast<size_t>(it - actions_.begin())];
}

void AlertController::loadView() {
    const Look look = lookFor(Window::currentUserInterfaceStyle());
    auto root = std::make_shared<DimmingView>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::black().withAlpha(0.4));
    root->setTintColor(look.tint);
    panel_ = std::make_shared<AlertView>();
    panel_->style = style_;
    panel_->title = alertTitle_;
    panel_->message = message_;
    panel_->setBackgroundColor(look.panel);
    panel_->layer().cornerRadius = 13;
    panel_->setClipsToBounds(true);
    for (auto* label : {panel_->titleLabel.get(), panel_->messageLabel.get()}) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrapping);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(look.text);
    }
    panel_->titleLabel->setFont(
        Font::systemFont(style_ == AlertControllerStyle::Alert ? 17 : 13, FontWeight::Semibold));
    panel_->messageLabel->setFont(Font::systemFont(13));
    panel_->addSubview(panel_->titleLabel);
    panel_->addSubview(panel_->messageLabel);
    for (const auto& field : textFields_) panel_->addSubview(field);
    root->addSubview(panel_);
    if (style_ == AlertControllerStyle::ActionSheet) {
        cancelPanel_ = std::make_shared<AlertView>();
        cancelPanel_->setBackgroundColor(look.cancelPanel);
        cancelPanel_->layer().cornerRadius = 13;
        cancelPanel_->setClipsToBounds(true);
        root->addSubview(cancelPanel_);
    }
    setView(root);
    // Comes last because the buttons are added to the panels made above.
    rebuildButtons();
}

void AlertController::rebuildButtons() {
    // Clearing the vector alone would leave the old buttons in their panels, which hold them as
    // subviews.
    for (const auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    // The controller owns the buttons and the actions, so closures stored in those hold weak
    // references; strong ones would form a cycle that keeps the alert alive.
    std::weak_ptr<AlertController> weak =
        std::static_pointer_cast<AlertController>(shared_from_this());
    for (const auto& action : actions_) {
        auto button = std::make_shared<AlertActionButton>(action->style());
        button->setTitle(action->title());
        button->titleLabel()->setFont(
            Font::systemFont(style_ == AlertControllerStyle::ActionSheet ? 20 : 17,
                             action->style() == AlertActionStyle::Cancel ? FontWeight::Semibold
                                                                         : FontWeight::Regular));
        if (action->style() == AlertActionStyle::Destructive) {
            button->setTitleColor(lookFor(Window::currentUserInterfaceStyle()).destructive);
        }
        button->setEnabled(action->isEnabled());
        std::weak_ptr<AlertAction> weakAction = action;
        std::weak_ptr<Button> weakButton = button;
        // Replaces the closure of an earlier rebuild, so a change of the enabled state reaches the
        // current button.
        action->changed_ = [weakAction, weakButton] {
            auto a = weakAction.lock();
            auto b = weakButton.lock();
            if (a && b) b->setEnabled(a->isEnabled());
        };
        button->addAction(
            [weak, weakAction](Control&) {
                auto self = weak.lock();
                auto a = weakAction.lock();
                if (self && a) self->tapAction(a);
            },
            ControlEvents::TouchUpInside);
        const bool separate = style_ == AlertControllerStyle::ActionSheet &&
                              action->style() == AlertActionStyle::Cancel;
        (separate ? cancelPanel_ : std::static_pointer_cast<View>(panel_))->addSubview(button);
        buttons_.push_back(button);
    }
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

// y runs down the panel as a cursor, and its final value is the panel's height. In an alert with a
// title 20 high and a message 16 high it goes from 20 to 40, 42, 58 and 78; a pair of buttons ends
// it at 122.
void AlertController::viewDidLayoutSubviews() {
    auto root = viewIfLoaded();
    if (!root || !panel_) return;
    const Rect b = root->bounds();
    const bool sheet = style_ == AlertControllerStyle::ActionSheet;
    // A sheet leaves 8 points on either side up to a width of 400: a root 390 wide gives 374, one
    // 1024 wide gives 400.
    const double width = sheet ? std::min(b.width() - 16, 400.0) : kAlertWidth;
    const double textWidth = width - 2 * kSide;

    panel_->titleLabel->setText(alertTitle_);
    panel_->messageLabel->setText(message_);
    double y = 0;
    const bool hasText = !alertTitle_.empty() || !message_.empty();
    if (hasText) {
        y = sheet ? 14 : 20;
        const Size t = panel_->titleLabel->sizeThatFits({textWidth, 0});
        panel_->titleLabel->setFrame({kSide, y, textWidth, t.height});
        y += t.height;
        if (!alertTitle_.empty() && !message_.empty()) y += 2;
        const Size m = panel_->messageLabel->sizeThatFits({textWidth, 0});
        panel_->messageLabel->setFrame({kSide, y, textWidth, m.height});
        y += m.height + (sheet ? 14 : 20);
    }
    for (const auto& field : textFields_) {
        field->setFrame({kSide, y, textWidth, kFieldHeight});
        y += kFieldHeight + 8;
    }
    // Together with the 8 already added after the last field this leaves 16 points above the
    // buttons.
    if (!textFields_.empty()) y += 8;

    // Buttons in showing order.
    std::vector<size_t> order;
    // Collects indexes, not actions, since they address buttons_ below. The cancel action is kept
    // apart because its place does not depend on when it was added.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() != AlertActionStyle::Cancel) order.push_back(i);
    }
    std::optional<size_t> cancel;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() == AlertActionStyle::Cancel) cancel = i;
    }
    if (!sheet) {
        if (actions_.size() == 2) {
            // Side by side, a cancel action on the left.
            const size_t first = cancel ? *cancel : 0;
            // With two buttons the indexes are 0 and 1, so the difference gives the other one: a
            // cancel action at index 1 goes left and index 0 goes right.
            const size_t second = 1 - first;
            buttons_[first]->setFrame({0, y, width / 2, kAlertButtonHeight});
            buttons_[second]->setFrame({width / 2, y, width / 2, kAlertButtonHeight});
            y += kAlertButtonHeight;
        } else {
            // With one action, or three and more, the buttons are stacked with cancel at the
            // bottom.
            if (cancel) order.push_back(*cancel);
            for (size_t i : order) {
                buttons_[i]->setFrame({0, y, width, kAlertButtonHeight});
                y += kAlertButtonHeight;
            }
        }
        panel_->setFrame({(b.width() - width) / 2, (b.height() - y) / 2, width, y});
        return;
    }
    for (size_t i : order) {
        buttons_[i]->setFrame({0, y, width, kSheetRowHeight});
        y += kSheetRowHeight;
    }
    // Keeps at least 8 points free below. In a root 844 high, an inset of 34 puts the bottom at
    // 810, and no inset puts it at 836.
    const double bottom = b.height() - std::max(Screen::mainScreen().safeAreaInsets().bottom, 8.0);
    double panelBottom = bottom;
    if (cancel) {
        // The frame is relative to cancelPanel_, so the button starts at its origin and fills it.
        buttons_[*cancel]->setFrame({0, 0, width, kSheetRowHeight});
        cancelPanel_->setFrame(
            {(b.width() - width) / 2, bottom - kSheetRowHeight, width, kSheetRowHeight});
        // The main panel ends 8 points above the cancel panel; with the bottom at 810 that is 745.
        panelBottom = bottom - kSheetRowHeight - 8;
    }
    cancelPanel_->setHidden(!cancel);
    // A sheet with no texts and no action but cancel leaves y at 0, and the empty panel is hidden.
    panel_->setHidden(y <= 0);
    // The lower edge is fixed at panelBottom, so a taller panel grows upwards.
    panel_->setFrame({(b.width() - width) / 2, panelBottom - y, width, y});
}

}  // namespace ui
