#pragma once

#include <memory>

#include "platform/ui/ViewController.h"
#include "settings/ChangeIconView.h"

// The transparent full-screen host of the icon chooser. When the chooser
// closes it posts "inOutRootCheckStart" (the records tab goes on with its
// start-up checks) and dismisses itself.
class ChangeIconViewController : public ui::ViewController,
                                 public ChangeIconViewwDelegate {
  public:
    static constexpr const char* kCheckStart = "inOutRootCheckStart";

    // Type 1 from the settings menu, 0 from the start-up checks.
    static std::shared_ptr<ChangeIconViewController> init(int type);

    int changeIconViewType() const { return type_; }
    const std::shared_ptr<ChangeIconView>& changeIconView() const { return view_; }

    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    void didCloseChangeIconView(ChangeIconView& view) override;
    void disMiss();

  private:
    int type_ = 0;
    std::shared_ptr<ChangeIconView> view_;
};
