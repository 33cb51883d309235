#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
  public:
    virtual ~StoreProductViewControllerDelegate() = default;
    // The person closed the sheet (it has dismissed itself).
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

// The store's product sheet. Nothing is fetched: whether the platform
// offers the sheet and whether a product loads are configurable answers,
// and every load is written to a record that tests read. Main thread only.
class StoreProductViewController : public ViewController {
  public:
    // Parameter keys of loadProductWithParameters.
    static constexpr const char* kParameterITunesItemIdentifier = "id";
    static constexpr const char* kParameterProviderToken = "pt";
    static constexpr const char* kParameterCampaignToken = "ct";
    using Parameters = std::map<std::string, std::string>;

    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Loads the product; the completion gets success and an error text
    // through the main run loop.
    void loadProductWithParameters(Parameters parameters,
                                   std::function<void(bool, const std::string&)> completion);
    const Parameters& parameters() const { return parameters_; }

    // The person taps Done: the sheet dismisses itself and tells the delegate.
    void tapDone();

    // Whether the platform offers the sheet (default yes).
    static bool isAvailable();
    static void setAvailable(bool available);
    // Whether products load (default yes).
    static void setLoadSucceeds(bool succeeds);
    // Every load asked for, oldest first.
    static const std::vector<Parameters>& loadRecord();
    // Back to the defaults, record emptied (tests).
    static void reset();

    void loadView() override;

  private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    Parameters parameters_;
};

}  // namespace ui
