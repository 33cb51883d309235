/*
 * Lays out a SettingCell of 320 by 50 and checks where its title, subtitle, detail text, left icon
 * and right badge end up. The tests change the cell's content and then call layOut, because the
 * frames they read are set by a layout pass.
 */
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "settings/SettingCell.h"

namespace {

constexpr double kW = 320;
constexpr double kH = 50;

void layOut(SettingCell& cell) {
    cell.setFrame({0, 0, kW, kH});
    // A test lays out the same cell twice with an unchanged frame, so the pass is requested
    // explicitly before it is run.
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
}

TEST(SettingCellTest, HiddenIconAndBadgeLeaveTheCellAndTheTitleStartsAtTheIconsEdge) {
    SettingCell cell;
    cell.textLabel()->setText("Passcode");
    cell.lblSubTitle()->setText("ON");
    layOut(cell);
    EXPECT_FALSE(cell.leftView()->superview()) << "a hidden icon is not drawn";
    EXPECT_EQ(cell.textLabel()->frame().minX(), 0);
    EXPECT_EQ(cell.textLabel()->frame().minY(), kH / 2 - 9);
    EXPECT_EQ(cell.lblSubTitle()->frame().minX(), cell.textLabel()->frame().maxX() + 8);
    EXPECT_FALSE(cell.rightView()->superview());

    auto icon = std::make_shared<ui::View>(ui::Rect{15, 10, 30, 30});
    cell.setLeftView(icon);
    cell.rightView()->setHidden(false);
    layOut(cell);
    EXPECT_EQ(icon->superview(), cell.contentView());
    // The title starts at the icon's right edge: 15 + 30 = 45.
    EXPECT_EQ(cell.textLabel()->frame().minX(), 45);
    EXPECT_EQ(cell.rightView()->superview(), cell.contentView());
    EXPECT_EQ(cell.rightView()->frame(),
              (ui::Rect{cell.textLabel()->frame().maxX() + 5, kH / 2 - 6, 12, 12}));
}

TEST(SettingCellTest, LongTitleIsCappedAndAValueMovesItUp) {
    SettingCell cell;
    cell.setLeftView(std::make_shared<ui::View>(ui::Rect{15, 10, 30, 30}));
    cell.textLabel()->setText(std::string(200, 'W'));
    layOut(cell);
    EXPECT_LE(cell.textLabel()->frame().maxX(), kW - 32);
    cell.detailTextLabel()->setText("detail");
    layOut(cell);
    EXPECT_EQ(cell.textLabel()->frame().minY(), 16);
    // The detail text also starts at 45, and its width is 320 - 62 - 10 = 248.
    EXPECT_EQ(cell.detailTextLabel()->frame(), (ui::Rect{45, 39, kW - 62 - 10, 15}));
}

}  // namespace
