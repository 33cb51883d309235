#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A ring chart: a faint full ring and, over it, an arc from the top,
// clockwise, for the share current ÷ total, with the share in whole percent
// in the middle. Drawn with the toolkit's paths and arcs.
class RingChartView : public ui::View {
  public:
    RingChartView(const ui::Rect& frame, double total, double current, bool clockwise,
                  bool shadow, const ui::Color& shadowColor);

    void setStrokeColor(const ui::Color& color);
    void setLineWidth(double width);
    void strokeChart();
    void updateChartByCurrent(double current);
    void updateChartByCurrent(double current, double total);

    double total() const { return total_; }
    double current() const { return current_; }
    // The share shown, 0 to 1.
    double share() const;
    const std::shared_ptr<ui::Label>& countingLabel() const { return countingLabel_; }

    void layoutSubviews() override;
    void draw(ui::Graphics& g) override;
    std::string className() const override { return "RingChartView"; }

  private:
    double total_, current_;
    bool clockwise_, shadow_;
    ui::Color shadowColor_, strokeColor_;
    double lineWidth_ = 8;
    std::shared_ptr<ui::Label> countingLabel_;
};
