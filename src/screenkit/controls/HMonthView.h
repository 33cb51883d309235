#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The month picker: a card with the year between two arrows, twelve month
// buttons and a shortcut to the current month, laid over a parent view. The
// choice goes to the handler as yyyyMM; a tap outside the card or on the
// close button closes it without a choice. Each showing builds the card
// again and each closing takes it all away.
class HMonthView : public ui::View {
  public:
    using ChangeMonthAction = std::function<void(int yearMonth)>;

    static constexpr int kLeftArrowTag = 2;
    static constexpr int kRightArrowTag = 3;
    static constexpr double kCardHeight = 228;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kFadeSeconds = 0.2;

    // `cardFrame` gives the card's y (hosts pass x 15, the width of the
    // parent less 30 and height 200); the parent is held weakly, it owns the
    // picker while it shows.
    static std::shared_ptr<HMonthView> initWithKMonthViewFrame(
        const ui::Rect& cardFrame, const std::shared_ptr<ui::View>& parentView,
        ChangeMonthAction changeMonthAction);
    HMonthView(const ui::Rect& cardFrame, const std::shared_ptr<ui::View>& parentView,
               ChangeMonthAction changeMonthAction);

    // Shows the picker over the parent for the year with the month (1-12)
    // marked, fading in over 0.2 s.
    void show(int year, int month);
    // Takes the picker and everything it built away, without a choice.
    void close();

    ChangeMonthAction changeMonthAction;

    int year() const { return year_; }
    int month() const { return month_; }
    // The parts of the current showing (null or empty while closed).
    const std::shared_ptr<ui::View>& card() const { return card_; }
    const std::shared_ptr<ui::View>& cardShadow() const { return shadow_; }
    const std::shared_ptr<ui::View>& header() const { return header_; }
    const std::shared_ptr<ui::View>& body() const { return body_; }
    const std::shared_ptr<ui::Label>& yearLabel() const { return yearLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<CommonButton>& leftArrow() const { return leftArrow_; }
    const std::shared_ptr<CommonButton>& rightArrow() const { return rightArrow_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ui::Button>& currentMonthButton() const { return currentMonthButton_; }
    const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }
    // Months 1-12 in order.
    const std::vector<std::shared_ptr<CommonButton>>& monthButtons() const { return monthButtons_; }

    void layoutSubviews() override;
    std::string className() const override { return "HMonthView"; }

  private:
    void buildCard();
    void buildHeaderItems();
    void buildMonthButtons();
    void layoutCard(double cardWidth);
    void showYear();
    void previousYear();
    void nextYear();
    void monthTapped(ui::Control& sender);
    void chooseCurrentMonth();
    // Closes, then hands the choice over.
    void finish(int yearMonth);

    double cardY_ = 0;
    std::weak_ptr<ui::View> parent_;
    int year_ = 0;
    int month_ = 0;
    std::shared_ptr<ui::Button> dismissButton_;
    std::shared_ptr<ui::View> shadow_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::View> body_;
    std::shared_ptr<ui::Label> yearLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<CommonButton> leftArrow_;
    std::shared_ptr<CommonButton> rightArrow_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<ui::Button> currentMonthButton_;
    std::vector<std::shared_ptr<CommonButton>> monthButtons_;
};
