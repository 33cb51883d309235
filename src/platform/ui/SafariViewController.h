#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The in-app browser sheet. It shows no page here: it keeps its address and
// bar colours, and every appearance is written to a record that tests read.
// Only http and https addresses can be shown (the platform refuses others).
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

    // The person taps Done: the browser dismisses itself.
    void tapDone();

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

  private:
    std::string url_;
    std::optional<Color> barTint_;
    std::optional<Color> controlTint_;
};

}  // namespace ui
