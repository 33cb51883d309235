#pragma once

#include <memory>
#include <string>

#include "screenkit/base/BaseViewController.h"

class HButton;
namespace ui {
class Label;
}

// The developers' ad screen, reached from the settings menu's version
// button in developer mode: the consent values stored, the switch between
// real and test ad units, and the second network's mediation debugger.
class DebugViewController : public BaseViewController {
  public:
    static std::shared_ptr<DebugViewController> init();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Toggles "testAdMode" and says which way in an alert.
    void testAdMode();
    void appLovinDebug();
    void dismiss();

    // The stored consent values ("IABTCF…" keys), one "key:value" a line.
    static std::string consentListing();

    std::shared_ptr<ui::Label> lblDebug;
    std::shared_ptr<HButton> btnTestAd, btnAppLovin, btnDismiss;
};
