#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A record's tags as rounded chips that flow left to right and wrap onto
// new rows, each with a remove button. The view sets its own height to fit
// its chips. A tap on a chip's remove button takes the chip away with a
// short animation and then runs the handler given with the tag.
class HTagView : public ui::View {
  public:
    using TagAction = std::function<void()>;

    // What a chip shows of a tag.
    struct ChipTag {
        std::string uid;
        std::string name;
    };

    static constexpr double kChipHeight = 30;
    static constexpr double kRowStep = 37;
    static constexpr double kMargin = 7;
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kPressedSeconds = 0.2;
    static constexpr double kHandlerDelay = 0.4;

    HTagView();

    // Adds a chip for the tag unless its uid is shown already; with
    // isAnimation the chip grows from zero width over 0.3 s.
    void addTagButton(const ChipTag& tag, TagAction tagAction) {
        addTagButton(tag, false, std::move(tagAction));
    }
    void addTagButton(const ChipTag& tag, bool isAnimation, TagAction tagAction);
    // Any object with uid() and name() texts, as a rule a Tag row.
    template <class T>
    void addTagButton(const T& tag, bool isAnimation, TagAction tagAction) {
        addTagButton(ChipTag{tag.uid(), tag.name()}, isAnimation, std::move(tagAction));
    }
    template <class T>
    void addTagButton(const T& tag, TagAction tagAction) {
        addTagButton(ChipTag{tag.uid(), tag.name()}, false, std::move(tagAction));
    }
    // Shrinks the chip to nothing over 0.3 s, then takes it away and lays out.
    void removeTagView(const std::shared_ptr<ui::View>& chip);
    // Forgets the uid (the chip stays until removeTagView).
    void removeTag(const std::string& uid);
    // Every chip goes at once, no handler runs; the height becomes 0.
    void removeAll();

    const std::vector<std::string>& arrayTag() const { return arrayTag_; }
    const std::vector<std::shared_ptr<ui::View>>& arrayTagView() const { return arrayTagView_; }
    bool isAnimationing() const { return isAnimationing_; }
    // The parts of a chip.
    static std::shared_ptr<ui::Label> chipLabel(const ui::View& chip);
    static std::shared_ptr<CommonButton> chipRemoveButton(const ui::View& chip);

    void layoutSubviews() override;
    std::string className() const override { return "HTagView"; }

  private:
    struct Chip {
        std::shared_ptr<ui::View> view;
        std::string uid;
        TagAction action;
    };
    std::shared_ptr<ui::View> makeChip(const ChipTag& tag);
    void removeTapped(ui::Control& sender);
    void relayout();

    std::vector<std::string> arrayTag_;
    std::vector<std::shared_ptr<ui::View>> arrayTagView_;
    std::vector<Chip> chips_;
    bool isAnimationing_ = false;
};
