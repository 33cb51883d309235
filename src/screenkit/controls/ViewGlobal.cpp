/*
 * Builds the empty-state pictures, the tables and the navigation bar buttons in one common look. A
 * bar button is made and sized, tied to its action by wire, wrapped as a bar item by itemFor and
 * then, in the methods that install it, handed to the controller's navigation item. The icon lists
 * run from addAwesomeBtnInNavi, which makes the buttons, into addAwesomeBtnInNavi2, which tags,
 * wires and installs them. Colours and sizes are read when a piece is built, so a piece made
 * earlier does not follow a later change by itself. What the factory stores is the clear item and
 * the three holders.
 */
#include "screenkit/controls/ViewGlobal.h"

#include <algorithm>

#include "screenkit/controls/CommonTableView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/NSStringEasyFont.h"
#include "platform/foundation/Random.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {

using NSStringAwesome::awesomeIcon;
using NSStringAwesome::kAwesomeFontLight;
using NSStringAwesome::kAwesomeFontSolid;

// One empty-state picture: the main glyph and its font size, the left inset, the frame it starts
// with and the gap between it and the speech bubble.
struct NoDataRow {
    uint32_t glyph;
    double fontSize, x, width, height, gap;
};

// The row count is repeated as plain numbers in both noDataImage methods (the random bounds 0 and
// 4, the check against 5), so adding or dropping a row means changing those too.
constexpr NoDataRow kNoDataRows[5] = {
    {0xF6D5, 43, 8, 51, 41, 5.0},  {0xF94B, 42, 14.9, 40, 46, 6.6}, {0xF6BE, 43, 10.8, 46, 41, 5.0},
    {0xF4FB, 43, 15, 41, 46, 6.2}, {0xF81D, 43, 14, 40, 40, 7.0},
};
constexpr uint32_t kGlyphBubble = 0xF4AD;
constexpr uint32_t kGlyphMemo = 0xF732;
constexpr uint32_t kGlyphChevronDown = 0xF078;
constexpr uint32_t kGlyphStar = 0xF005;
constexpr uint32_t kGlyphBadge = 0xF039;
constexpr uint32_t kGlyphMoney = 0xF0D6;

// The empty states' faint grey; half of the light grey over the dark base
// would be too faint to read, so the dark look draws it whole.
ui::Color emptyStateColor() {
    const ui::Color grey = AppTheme::textLight();
    return AppTheme::modeType() == AppTheme::kModeDark ? grey : grey.withAlpha(0.5);
}

// Sets no frame, so the caller has to place and size the label. In a frame that is too small the
// glyph shrinks, down to half its font size.
std::shared_ptr<ui::Label> glyphLabel(uint32_t glyph, const char* font, double size) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::fontWithName(font, size));
    label->setMinimumScaleFactor(0.5);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(awesomeIcon(glyph));
    label->setTextColor(emptyStateColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

// The tint of the bar the controller sits in at this moment; without a controller, or with one
// outside a navigation controller, the theme's header icon colour stands in.
ui::Color barTint(const std::shared_ptr<ui::ViewController>& vCon) {
    if (vCon) {
        if (auto nav = vCon->navigationController()) return nav->navigationBar()->tintColor();
    }
    return AppTheme::headerIcon();
}

// With a controller the button holds it weakly, so a controller whose navigation item owns the
// button is not kept alive by it. Without one the action is tied to no lifetime, and whatever it
// captures must stay valid as long as the button can be tapped. An empty action leaves the button
// unwired.
void wire(ui::Control& control, const ViewGlobal::Action& action,
          const std::shared_ptr<ui::ViewController>& vCon) {
    if (!action) return;
    if (vCon) {
        control.addTarget(std::weak_ptr<void>(vCon), action, ui::ControlEvents::TouchUpInside);
    } else {
        control.addAction(action, ui::ControlEvents::TouchUpInside);
    }
}

std::shared_ptr<ui::BarButtonItem> itemFor(const std::shared_ptr<ui::View>& view) {
    return ui::BarButtonItem::withCustomView(view);
}

// A 35 x 44 bar button showing the text in the font, wired to the action.
std::shared_ptr<OverlapAwesomeButton> barButton(const std::string& fontName, double size,
                                                const std::string& title,
                                                const ViewGlobal::Action& action,
                                                const std::shared_ptr<ui::ViewController>& vCon) {
    auto button = std::make_shared<OverlapAwesomeButton>(ui::Rect{0, 0, 35, 44});
    button->titleLabel()->setFont(ui::Font::fontWithName(fontName, size));
    button->setTitle(title);
    wire(*button, action, vCon);
    return button;
}

}  // namespace

// --- Empty states ----------------------------------------------------------------

std::shared_ptr<ui::View> ViewGlobal::noDataImage() {
    // 0 and 4 are the first and last row of kNoDataRows.
    return noDataImage(static_cast<int>(fnd::Random::uniform(0, 4)));
}

// Puts the bubble to the right of the measured main glyph. For index 1, a glyph measured 40 wide
// ends at 14.9 + 40 = 54.9, and with the gap of 6.6 the bubble starts at 61.5.
std::shared_ptr<ui::View> ViewGlobal::noDataImage(int index) {
    const NoDataRow& row = kNoDataRows[(index >= 0 && index < 5) ? index : 0];
    auto first = glyphLabel(row.glyph, kAwesomeFontLight, row.fontSize);
    first->setFrame({row.x, 0, row.width, row.height});
    // Replaces the row's width and height with the measured size, so the bubble and the container
    // must be worked out from the frame read after this call and not from the row.
    first->sizeToFit();
    auto second = glyphLabel(kGlyphBubble, kAwesomeFontSolid, 21);
    second->sizeToFit();
    const ui::Rect f = first->frame();
    second->setFrame(
        {f.maxX() + row.gap, f.y() + 5.5, second->frame().width(), second->frame().height()});
    // The container is as high as the main glyph alone; the bubble, which starts 5.5 points down,
    // does not count towards it.
    auto container = std::make_shared<ui::View>(
        ui::Rect{0, 0, f.maxX() + row.gap + second->frame().width(), f.height()});
    container->addSubview(first);
    container->addSubview(second);
    return container;
}

// One glyph without a bubble, in a container 2.5 points wider than the measured glyph so that it
// can be centred like the other pictures.
std::shared_ptr<ui::View> ViewGlobal::noDataImageMemo() {
    auto label = glyphLabel(kGlyphMemo, kAwesomeFontLight, 38);
    label->setFrame({0, 0, 51, 41});
    label->sizeToFit();
    auto container = std::make_shared<ui::View>(
        ui::Rect{0, 0, label->frame().maxX() + 2.5, label->frame().height()});
    container->addSubview(label);
    return container;
}

// Has a fixed size of 280 x 17 at the origin; the screen that shows it moves it into place.
std::shared_ptr<ui::Label> ViewGlobal::noDataLabel() {
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 280, 17});
    label->setText(NSStringLocalized::localizedXml("popup_message22"));
    label->setFont(AppTheme::fontR(14));
    label->setTextColor(emptyStateColor());
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

// --- Tables ----------------------------------------------------------------------

std::shared_ptr<ui::TableView> ViewGlobal::makeTable(
    const std::shared_ptr<ui::ViewController>& vCon, ui::TableViewStyle style) {
    // These defaults serve a null controller: the window's width, and the height for a screen
    // without a visible tab bar.
    bool tabBarShown = false;
    double width = Config::WindowWidth();
    if (vCon) {
        // Takes the view's width as it is now; a table made before the view has its final size has
        // to be resized by its owner.
        width = vCon->view()->frame().width();
        if (auto tabs = vCon->tabBarController()) tabBarShown = !tabs->tabBar()->isHidden();
    }
    const double height = tabBarShown ? ContentHeightWithTabBar() : ContentHeightWithAdArea();
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height}, style);
    // The casts give null for a null controller or one that does not implement the interface. The
    // table then has no data source or delegate until the caller sets one.
    if (auto source = std::dynamic_pointer_cast<ui::TableViewDataSource>(vCon)) {
        table->setDataSource(source);
    }
    if (auto delegate = std::dynamic_pointer_cast<ui::TableViewDelegate>(vCon)) {
        table->setDelegate(delegate);
    }
    CommonTableView::applyStandardSetup(*table);
    return table;
}

std::shared_ptr<ui::TableView> ViewGlobal::viewTableViewGroup(
    const std::shared_ptr<ui::ViewController>& vCon) {
    auto table = makeTable(vCon, ui::TableViewStyle::Grouped);
    // Set after makeTable has run the standard setup, so that these zeros are the values that
    // stay.
    table->setSectionHeaderHeight(0);
    table->setSectionFooterHeight(0);
    return table;
}

std::shared_ptr<ui::TableView> ViewGlobal::viewTableViewPlain(
    const std::shared_ptr<ui::ViewController>& vCon) {
    return makeTable(vCon, ui::TableViewStyle::Plain);
}

// --- Navigation bar buttons ------------------------------------------------------

void ViewGlobal::addAwesomeBtnInNavi(const std::vector<std::string>& glyphs, Action action,
                                     const std::shared_ptr<ui::ViewController>& vCon, bool isLeft) {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (const auto& glyph : glyphs) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::System);
        button->setTitle(glyph);
        // Compares finished icon texts, not glyph codes, since the callers pass texts made by
        // awesomeIcon. The three glyphs named here are drawn at 24 points, the others at 19.
        const bool big = glyph == awesomeIcon(kGlyphPlus) ||
                         glyph == awesomeIcon(kGlyphEllipsisVertical) ||
                         glyph == awesomeIcon(kGlyphClose);
        button->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, big ? 24 : 19));
        buttons.push_back(button);
    }
    addAwesomeBtnInNavi2(buttons, std::move(action), vCon, isLeft);
}

// Has to run after the buttons are installed, as it reads them back from the navigation item. It
// stops at the end of the shorter list; an item without a custom view is skipped but still uses up
// its key.
void ViewGlobal::labelRightNaviButtons(const std::shared_ptr<ui::ViewController>& vCon,
                                       const std::vector<std::string>& xmlKeys) {
    if (!vCon) return;
    const auto& items = vCon->navigationItem()->rightBarButtonItems();
    for (size_t i = 0; i < items.size() && i < xmlKeys.size(); ++i)
        if (auto button = items[i]->customView())
            button->setAccessibilityLabel(NSStringLocalized::localizedXml(xmlKeys[i]));
}

// The pointers in the list must not be null. The new items replace the whole left or right side,
// including what other methods here put there.
void ViewGlobal::addAwesomeBtnInNavi2(const std::vector<std::shared_ptr<ui::Button>>& buttons,
                                      Action action,
                                      const std::shared_ptr<ui::ViewController>& vCon,
                                      bool isLeft) {
    if (!vCon) return;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& button = buttons[i];
        button->setFrame({0, 0, 35, 44});
        // All the buttons share one action, which receives the sender, so the tag is what tells
        // them apart: three buttons get 0, 1 and 2.
        button->setTag(static_cast<int>(i));
        // The action is passed on without being moved, because the next button in the loop needs
        // it too.
        wire(*button, action, vCon);
        items.push_back(itemFor(button));
    }
    if (isLeft) {
        vCon->navigationItem()->setLeftBarButtonItems(std::move(items));
    } else {
        vCon->navigationItem()->setRightBarButtonItems(std::move(items));
    }
}

std::shared_ptr<OverlapAwesomeButton> ViewGlobal::setNaviRightBtnBoarderText(
    const std::string& title, Action action, const std::shared_ptr<ui::ViewController>& vCon,
    bool isSubIcon) {
    auto button = std::make_shared<OverlapAwesomeButton>();
    button->setTitle(title);
    const ui::Font font = AppTheme::fontR(Config::IsLongLanguage() ? 13 : 14);
    // The padding of 15 or 22 is added before clamping. With 22, a title measuring 20 gives 42 and
    // is raised to 55, one of 40 gives 62 and stays, one of 60 gives 82 and is cut to 69. A title
    // too long for that is shrunk by the label.
    double width = NSStringEasy::getSizeWidthFont(title, font, {69, 30}).width +
                   (Config::IsLongLanguage() ? 15 : 22);
    width = std::clamp(width, 55.0, 69.0);
    button->setFrame({0, 0, width, 30});
    wire(*button, action, vCon);
    button->layer().cornerRadius = 7;
    button->layer().borderWidth = 1;
    button->layer().borderColor = AppTheme::tabText();
    button->layer().masksToBounds = true;
    button->titleLabel()->setFont(font);
    button->titleLabel()->setMinimumScaleFactor(0.2);
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->setTitleEdgeInsets({0, 5, 0, 5});
    button->setTitleColor(AppTheme::headerIcon());
    if (isSubIcon) {
        // The wider right inset keeps the title off the chevron. At a width of 62 the title area
        // ends at 47 and the chevron runs from 48 to 56.
        button->setTitleEdgeInsets({0, 5, 0, 15});
        button->setFrame({0, 0, width, 30});
        auto sub = std::make_shared<CommonButton>();
        sub->setTitle(awesomeIcon(kGlyphChevronDown));
        sub->titleLabel()->setFont(
            ui::Font::fontWithName(kAwesomeFontLight, Config::IS_IPHONE_5() ? 7 : 9));
        sub->setFrame({width - 14, 13, 8, 4.3});
        button->initOverlapAwesomeButton(sub);
    }
    // Without a controller nothing is installed, but the caller still gets the finished button to
    // place itself.
    if (vCon) vCon->navigationItem()->setRightBarButtonItem(itemFor(button));
    return button;
}

// The same action serves both looks, so it has to know by itself whether the screen is in its
// closing state.
void ViewGlobal::setNaviRightBtnDelete(bool isClose, Action action,
                                       const std::shared_ptr<ui::ViewController>& vCon) {
    if (isClose) {
        setNaviRightClose(std::move(action), vCon);
        return;
    }
    // A temporary factory is enough here, because addAwesomeBtnInNavi and addAwesomeBtnInNavi2
    // touch no member.
    ViewGlobal().addAwesomeBtnInNavi({awesomeIcon(kGlyphDelete)}, std::move(action), vCon, false);
}

// The same switch as setNaviRightBtnDelete, with the edit glyph. Calling it again with the flag
// turned swaps the button, since both branches replace the right side.
void ViewGlobal::setNaviRightEdit(bool isClose, Action action,
                                  const std::shared_ptr<ui::ViewController>& vCon) {
    if (isClose) {
        setNaviRightClose(std::move(action), vCon);
        return;
    }
    ViewGlobal().addAwesomeBtnInNavi({awesomeIcon(kGlyphEdit)}, std::move(action), vCon, false);
}

void ViewGlobal::setNaviRightClose(Action action, const std::shared_ptr<ui::ViewController>& vCon,
                                   uint32_t icon) {
    // The check is for the navigation item; backButtonItem itself copes with a null controller.
    if (!vCon) return;
    vCon->navigationItem()->setRightBarButtonItem(backButtonItem(std::move(action), vCon, icon));
}

void ViewGlobal::setNaviLeftClose(Action action, const std::shared_ptr<ui::ViewController>& vCon,
                                  uint32_t icon) {
    if (!vCon) return;
    vCon->navigationItem()->setLeftBarButtonItem(backButtonItem(std::move(action), vCon, icon));
}

// Differs from the plus that addAwesomeBtnInNavi makes: 25 points instead of 24, and the header
// icon colour set outright.
void ViewGlobal::setNaviRightBtnPlus(Action action,
                                     const std::shared_ptr<ui::ViewController>& vCon) {
    if (!vCon) return;
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect{0, 0, 35, 44});
    button->setTitle(awesomeIcon(kGlyphPlus));
    button->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 25));
    button->setTitleColor(AppTheme::headerIcon());
    wire(*button, action, vCon);
    vCon->navigationItem()->setRightBarButtonItem(itemFor(button));
}

void ViewGlobal::removeNaviRight(const std::shared_ptr<ui::ViewController>& vCon) {
    if (!vCon) return;
    // Made on the first call and reused by later ones, so clearBarItem keeps returning the same
    // item.
    if (!clearItem_) clearItem_ = itemFor(std::make_shared<ui::View>());
    // The order matters: the clear item first pushes out the current one, then the empty list
    // takes the clear item out again. The other way round it would stay in the bar.
    vCon->navigationItem()->setRightBarButtonItem(clearItem_);
    vCon->navigationItem()->setRightBarButtonItems({});
}

std::shared_ptr<ui::BarButtonItem> ViewGlobal::bookMarkButtonItem(
    Action action, const std::shared_ptr<ui::ViewController>& vCon) {
    auto button = barButton(kAwesomeFontLight, 18, awesomeIcon(kGlyphStar), action, vCon);
    button->setAccessibilityLabel(NSStringLocalized::localizedXml("main_title_btn4"));
    auto badge = std::make_shared<CommonButton>();
    badge->setTitle(awesomeIcon(kGlyphBadge));
    // Gives {17, 23, 11, 10}, the lower right part of the 35 x 44 button, over the corner of the
    // star.
    badge->setFrame({35 - 18, 44 - 21, 11, 10});
    badge->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 9));
    // Filled with the header colour so that the star's outline does not show through the badge.
    badge->setBackgroundColor(AppTheme::header());
    button->initOverlapAwesomeButton(badge);
    return itemFor(button);
}

std::shared_ptr<ui::BarButtonItem> ViewGlobal::currencyAddButtonItem(
    Action action, const std::shared_ptr<ui::ViewController>& vCon) {
    auto button = barButton(kAwesomeFontLight, 18, awesomeIcon(kGlyphMoney), action, vCon);
    button->setAccessibilityLabel(NSStringLocalized::localizedXml("currency_user_custom"));
    auto badge = std::make_shared<CommonButton>();
    badge->setTitle(awesomeIcon(kGlyphPlus));
    // Gives {19, 22.5, 14.5, 12}, again the lower right part of the button.
    badge->setFrame({35 - 16, 44 - 21.5, 14.5, 12});
    badge->titleLabel()->setFont(ui::Font::fontWithName(kAwesomeFontLight, 12));
    button->initOverlapAwesomeButton(badge);
    badge->layer().cornerRadius = 12;
    return itemFor(button);
}

// An icon of 0 stands for kGlyphClose. The tint is read from the controller's bar now, so a
// controller not yet in a navigation controller gets the theme's colour instead.
std::shared_ptr<ui::BarButtonItem> ViewGlobal::backButtonItem(
    Action action, const std::shared_ptr<ui::ViewController>& vCon, uint32_t icon) {
    auto button =
        barButton(kAwesomeFontLight, 22, awesomeIcon(icon == 0 ? kGlyphClose : icon), action, vCon);
    button->setTitleColor(barTint(vCon));
    // The glyph sits 10 points further left.
    button->setTitleEdgeInsets({0, -10, 0, 0});
    return itemFor(button);
}

// Takes the icon as a finished text, not as a glyph code, and the font must be one that contains
// it.
std::shared_ptr<ui::BarButtonItem> ViewGlobal::awesomeButtonItem(
    Action action, const std::shared_ptr<ui::ViewController>& vCon,
    const std::string& awesomeIconName, const std::string& fontName) {
    auto button = barButton(fontName, 18, awesomeIconName, action, vCon);
    button->setTitleColor(barTint(vCon));
    return itemFor(button);
}

// Drops this factory's references; a view that is still in a superview lives on there. The clear
// item is kept.
void ViewGlobal::viewSetNil() {
    backImgView = nullptr;
    noDataLabelHolder = nullptr;
    noDataImg = nullptr;
}
