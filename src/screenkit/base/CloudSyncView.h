#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The thin bar "Sync now" with the time of the last full sync; tapping it
// starts a full sync. Its owner places it and lays it out; the time text is
// read again at every layout.
class CloudSyncView : public ui::Button {
  public:
    static constexpr char32_t kSyncGlyph = 61539;
    static constexpr double kSideMargin = 15;
    static constexpr double kGlyphWidth = 15;

    // Built with its labels, and its own target for the tap.
    static std::shared_ptr<CloudSyncView> make();

    void didTabSelf();
    void layoutSubviews() override;
    std::string className() const override { return "CloudSyncView"; }

    // The bar's height for the screen (at most 36).
    static double barHeight();
    // "Last sync: …" of the last full sync.
    static std::string lastSyncText();

    const std::shared_ptr<ui::Label>& lblSymbol() const { return lblSymbol_; }
    const std::shared_ptr<ui::Label>& lblTitle() const { return lblTitle_; }
    const std::shared_ptr<ui::Label>& lblLastSyncTime() const { return lblLastSyncTime_; }

  private:
    CloudSyncView() = default;
    std::shared_ptr<ui::Label> lblSymbol_;
    std::shared_ptr<ui::Label> lblTitle_;
    std::shared_ptr<ui::Label> lblLastSyncTime_;
};
