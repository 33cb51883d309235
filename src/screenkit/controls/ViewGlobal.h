#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screenkit/controls/CommonButton.h"
#include "platform/ui/BarItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The factory of the pieces every screen looks alike in: empty-state
// pictures, tables set up the system's way and the icon and text buttons of
// the navigation bar. A screen makes one where it needs it and drops it;
// nothing is shared between two factories.
//
// Actions run for touch-up-inside while the controller lives (it is the
// buttons' target).
class ViewGlobal {
  public:
    using Action = std::function<void(ui::Control& sender)>;

    static constexpr uint32_t kGlyphClose = 0xF00D;
    static constexpr uint32_t kGlyphPlus = 0xF067;
    static constexpr uint32_t kGlyphEllipsisVertical = 0xF142;
    static constexpr uint32_t kGlyphDelete = 0xF1F8;
    static constexpr uint32_t kGlyphEdit = 0xF304;

    // The empty-state picture of list screens: one of five glyphs, chosen at
    // random, with a speech bubble beside it.
    static std::shared_ptr<ui::View> noDataImage();
    // The same picture for a given index 0-4 (others count as 0).
    static std::shared_ptr<ui::View> noDataImage(int index);
    static std::shared_ptr<ui::View> noDataImageMemo();
    static std::shared_ptr<ui::Label> noDataLabel();

    // Tables as wide as the controller's view and as tall as the content
    // area (less the tab bar while the controller's tab bar shows); the
    // controller is their data source and delegate when it is one.
    std::shared_ptr<ui::TableView> viewTableViewGroup(
        const std::shared_ptr<ui::ViewController>& vCon);
    std::shared_ptr<ui::TableView> viewTableViewPlain(
        const std::shared_ptr<ui::ViewController>& vCon);

    // One icon button per glyph (tags 0, 1, 2 … in order) into the left or
    // right bar items; an empty list clears them.
    void addAwesomeBtnInNavi(const std::vector<std::string>& glyphs, Action action,
                             const std::shared_ptr<ui::ViewController>& vCon, bool isLeft);
    // Names the right bar buttons, in order, with the texts of the XML keys
    // (what a screen reader and the console's taps use).
    void labelRightNaviButtons(const std::shared_ptr<ui::ViewController>& vCon,
                               const std::vector<std::string>& xmlKeys);
    // The given buttons, 35 × 44, tags in order, titles and fonts untouched.
    void addAwesomeBtnInNavi2(const std::vector<std::shared_ptr<ui::Button>>& buttons,
                              Action action, const std::shared_ptr<ui::ViewController>& vCon,
                              bool isLeft);
    // A bordered text button 55-69 points wide as the single right item,
    // with a chevron badge when isSubIcon.
    std::shared_ptr<OverlapAwesomeButton> setNaviRightBtnBoarderText(
        const std::string& title, Action action, const std::shared_ptr<ui::ViewController>& vCon,
        bool isSubIcon = false);
    void setNaviRightBtnDelete(bool isClose, Action action,
                               const std::shared_ptr<ui::ViewController>& vCon);
    void setNaviRightEdit(bool isClose, Action action,
                          const std::shared_ptr<ui::ViewController>& vCon);
    // The close button (glyph 0 = the default cross) as the single right
    // or left item.
    void setNaviRightClose(Action action, const std::shared_ptr<ui::ViewController>& vCon,
                           uint32_t icon = 0);
    void setNaviLeftClose(Action action, const std::shared_ptr<ui::ViewController>& vCon,
                          uint32_t icon = 0);
    void setNaviRightBtnPlus(Action action, const std::shared_ptr<ui::ViewController>& vCon);
    // Leaves the right side empty (through this factory's clear item).
    void removeNaviRight(const std::shared_ptr<ui::ViewController>& vCon);

    // Items not installed anywhere.
    std::shared_ptr<ui::BarButtonItem> bookMarkButtonItem(
        Action action, const std::shared_ptr<ui::ViewController>& vCon);
    std::shared_ptr<ui::BarButtonItem> currencyAddButtonItem(
        Action action, const std::shared_ptr<ui::ViewController>& vCon);
    std::shared_ptr<ui::BarButtonItem> backButtonItem(
        Action action, const std::shared_ptr<ui::ViewController>& vCon, uint32_t icon);
    std::shared_ptr<ui::BarButtonItem> awesomeButtonItem(
        Action action, const std::shared_ptr<ui::ViewController>& vCon,
        const std::string& awesomeIconName, const std::string& fontName);

    void viewSetNil();

    // The holders viewSetNil clears, and the clear item (null until the
    // first removeNaviRight).
    std::shared_ptr<ui::ImageView> backImgView;
    std::shared_ptr<ui::ImageView> noDataImg;
    std::shared_ptr<ui::Label> noDataLabelHolder;
    const std::shared_ptr<ui::BarButtonItem>& clearBarItem() const { return clearItem_; }

  private:
    std::shared_ptr<ui::TableView> makeTable(const std::shared_ptr<ui::ViewController>& vCon,
                                             ui::TableViewStyle style);

    std::shared_ptr<ui::BarButtonItem> clearItem_;
};
