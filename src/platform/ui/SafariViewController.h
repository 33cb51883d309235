#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Button;
class Label;

// The in-app browser sheet. No page can load here, so it shows its failed
// state: a bar with the address and a Done button, and below it the failed
// text and the address. It keeps its address and bar colours, and every
// appearance is written to a record that tests read. Only http and https
// addresses can be shown (the platform refuses others).
class SafariViewController : public ViewController {
  public:
    // A browser for the address, or null for an address that is not http(s).
    static std::shared_ptr<SafariViewController> create(const std::string& url);
    explicit SafariViewController(std::string url);

    const std::string& url() const { return url_; }
    std::optional<Color> preferredBarTintColor() const { return barTint_; }
    void setPreferredBarTintColor(std::optional<Color> color) { barTint_ = color; }
    std::optional<Color> preferredControlTintColor() const { return controlTint_; }
    void setPreferredControlTintColor(std::optional<Color> color) { controlTint_ = color; }

    // The texts in the program's language (English until set).
    struct Texts {
        std::string done = "Done";
        std::string failed = "This page could not be opened.";
    };
    void setTexts(Texts texts) { texts_ = std::move(texts); }
    const Texts& texts() const { return texts_; }

    // The person taps Done: the browser dismisses itself.
    void tapDone();
    // The Done button and the failed text (made when the view loads).
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<Label>& failedLabel() const { return failedLabel_; }

    // What appeared, oldest first (the address and the colours then set).
    struct Shown {
        std::string url;
        std::optional<Color> barTint;
        std::optional<Color> controlTint;
    };
    static const std::vector<Shown>& shownRecord();
    static void clearShownRecord();

    static bool canShow(const std::string& url);

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    std::string url_;
    Texts texts_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Label> addressLabel_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<Label> failedLabel_;
    std::shared_ptr<Label> failedAddressLabel_;
    std::optional<Color> barTint_;
    std::optional<Color> controlTint_;
};

}  // namespace ui
