#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

namespace ui {
class ViewController;
}

// One Google banner of a slot: asks the network for an ad of its unit and
// tells the slot how it went. The stand-in network shows nothing itself.
class GoogleAdView : public ui::View {
  public:
    explicit GoogleAdView(const ui::Rect& frame);

    // A new request for adUnitID(); the answer arrives on a later turn.
    void show();
    void layoutSubviews() override;

    const std::string& adUnitID() const { return adUnitID_; }
    void setAdUnitID(std::string unit) { adUnitID_ = std::move(unit); }
    int status() const { return status_; }
    std::optional<fnd::Date> receiveAdDate() const { return receiveAdDate_; }
    bool isLoading() const { return isLoading_; }
    std::weak_ptr<ui::ViewController> rootViewCon;
    // Nothing after a received ad, the error after a failure.
    std::function<void(std::optional<ads::AdError> error)> googleAdViewSuccess;

  private:
    void answered(const std::optional<ads::AdError>& error);

    std::string adUnitID_;
    int status_ = 0;
    std::optional<fnd::Date> receiveAdDate_;
    bool isLoading_ = false;
};
