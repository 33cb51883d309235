/*
 * Checks how a table cell divides its width between the title, the value, the accessory and the
 * editing controls, and how it swaps its own check mark in and out. The helper laidOut() builds a
 * cell of fixed size, sets everything that affects layout and only then runs one pass, so the
 * tests can read final frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screenkit/controls/TextAndDetailCell.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kW = 320;
constexpr double kH = 44;

// The tag chooses the arrangement: kTwoLineTag puts the value below the title, and the tests pass
// 0 for the one-line form.
std::shared_ptr<TextAndDetailCell> laidOut(const std::string& value, ui::TableViewCellAccessoryType accessory,
                                          bool editing, int tag) {
    auto cell = std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Value1, "Cell");
    cell->textLabel()->setText("A title long enough to need the room it gets");
    cell->detailTextLabel()->setText(value);
    cell->setAccessoryType(accessory);
    cell->setEditing(editing);
    cell->setTag(tag);
    cell->setFrame({0, 0, kW, kH});
    cell->layoutIfNeeded();
    return cell;
}

TEST(TextAndDetailCellTest, TitleGivesWayToTheValueTheAccessoryAndEditing) {
    using A = ui::TableViewCellAccessoryType;
    struct Case {
        A accessory;
        bool editing;
        double room;  // taken from the title besides the value
    };
    // An accessory costs the title 25 points, and editing 80 more, hence 105.
    for (const Case c : {Case{A::None, false, 0}, Case{A::Checkmark, false, 25},
                         Case{A::DisclosureIndicator, false, 25}, Case{A::Checkmark, true, 105}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.accessory)) + (c.editing ? " editing" : ""));
        auto cell = laidOut("Monthly", c.accessory, c.editing, 0);
        const ui::Rect title = cell->textLabel()->frame();
        const ui::Rect value = cell->detailTextLabel()->frame();
        EXPECT_EQ(title.minX(), 25);
        // Makes sure the value takes up real room. With an empty value the width check below would
        // prove little.
        EXPECT_GT(value.width(), 30);
        // With no accessory and a value 50 wide, for example, the title would get 320 - 70 - 50 =
        // 200.
        EXPECT_DOUBLE_EQ(title.width(), kW - 70 - value.width() - c.room);
        // Taken from the content view's own bounds, so the margin of 20 is checked against
        // whatever width that view has in each case.
        EXPECT_DOUBLE_EQ(value.maxX(), cell->contentView()->bounds().width() - 20);
        EXPECT_EQ(title.height(), kH);
    }
}

TEST(TextAndDetailCellTest, TagThreePutsTheValueUnderTheTitle) {
    auto cell = laidOut("under", ui::TableViewCellAccessoryType::None, false, TextAndDetailCell::kTwoLineTag);
    // The title ends at 9 + 17 = 26, exactly where the value begins. The value ends at 41, inside
    // the 44 high cell.
    EXPECT_EQ(cell->textLabel()->frame(), (ui::Rect{20, 9, kW - 60, 17}));
    EXPECT_EQ(cell->detailTextLabel()->frame(), (ui::Rect{20, 26, kW - 60, 15}));
}

TEST(TextAndDetailCellTest, OwnCheckMarkComesAndGoesWithTheAccessoryType) {
    auto cell = laidOut("", ui::TableViewCellAccessoryType::Checkmark, false, 0);
    EXPECT_EQ(cell->accessoryView(), cell->lblCheck());
    // The mark starts at 320 - 39 = 281 and is 24 wide, so it ends 15 before the cell's right
    // edge. Centred in height, it starts at 22 - 12 = 10.
    EXPECT_EQ(cell->lblCheck()->frame(), (ui::Rect{kW - 39, kH / 2 - 12, 24, 24}));
    // Reused for a row without the mark.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->accessoryView());
    // The label must leave the view tree too. Clearing only the accessory view could leave an old
    // mark visible in a reused cell.
    EXPECT_FALSE(cell->lblCheck()->superview());
}

}  // namespace
