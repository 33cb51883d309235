/*
 * Builds a modal sheet of selectable rows with optional title, help and close button, and reports
 * the choice through stored handlers. The views are made once on loading; a layout pass then
 * recolours them, refreshes the texts and places them by hActionSheetType. isShowed_ links
 * appearing and layout: while it is false a laid-out sheet stands below the screen or is
 * transparent, and the slide-in sets it and forces a layout inside an animation. Row taps go
 * through a short delay to selectRow. Callers fill in the fields before presenting, since some are
 * read only while the views are built.
 */
#include "screenkit/controls/HActionSheet.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/HActionSheetCell.h"
#include "screenkit/controls/WebAddressPattern.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"

namespace {

// Two reuse pools for one cell class: compact rows set fewer properties than list rows, so a
// shared pool could leave a list row's centred text in a compact row.
constexpr const char* kListCellId = "UITableViewCell2";
constexpr const char* kCompactCellId = "UITableViewCell";

// Version numbers such as 2.12.x or 3.1.4.
const fnd::Regex& versionRegex() {
    // Compiled on the first call and kept. The first part is a single digit, the second one or two
    // digits, the last one or two digits or an x in either case.
    static const fnd::Regex regex =
        *fnd::Regex::compile(R"(\d{1}\.\d{1,2}\.(\d{1,2}|x{1}))", fnd::Regex::CaseInsensitive);
    return regex;
}

ui::TextRange toTextRange(const fnd::Range& r) {
    return {r.location, r.length};
}

}  // namespace

HActionSheet::HActionSheet(int type, SelectedAction hActionSheetSelectedAction) {
    // Sets defaults only, so whatever the caller assigns after construction wins.
    initSelf();
    hActionSheetType = type;
    selectedAction_ = std::move(hActionSheetSelectedAction);
}

HActionSheet::HActionSheet(SelectedAction hActionSheetSelectedAction)
    : HActionSheet(kTypeStandard, std::move(hActionSheetSelectedAction)) {}

void HActionSheet::presentList(ui::ViewController& presenter, int type,
                               const std::vector<std::string>& rows, int selected,
                               SelectedAction chosen) {
    // The wrapper is never empty itself, so the check for an empty `chosen` has to be inside it:
    // calling an empty std::function throws.
    auto sheet = std::make_shared<HActionSheet>(type, [chosen = std::move(chosen)](int row) {
        if (chosen) chosen(row);
    });
    sheet->arrayNames = rows;
    sheet->arrayKey = rows;
    sheet->settingSelectedIndex(selected);
    presenter.presentViewController(sheet, false);
}

void HActionSheet::initSelf() {
    isShowed_ = false;
    // OverFullScreen leaves the presenting screen in place, so it shows through the backdrop.
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    helpTextFont = AppTheme::fontR(15);
    helpTextLineSpacing = 0;
    buttonAlignment = 0;
    rowBackgroundColor = AppTheme::base();
    rowSelectedBackgroundColor = AppTheme::highlightWhite();
}

void HActionSheet::setArrayHelpLink(std::vector<std::string> helpTexts,
                                    LinkAction hActionSheetLinkAction) {
    arrayHelpLink_ = std::move(helpTexts);
    linkAction_ = std::move(hActionSheetLinkAction);
}

void HActionSheet::settingSelectedIndex(int index) {
    selectedIndex_ = index;
    // Before loading there is no table; the stored index is then used when the cells are first
    // made.
    if (table_) table_->reloadData();
}

// Row height by type; the standard sheet also uses it for its close button. layoutCompactList has
// the 40 of type 0 written out, so the two must change together.
double HActionSheet::getHeightRow() const {
    switch (hActionSheetType) {
        case 3:
        case 4:
            return 50;
        case 0:
        case 1:
            return 40;
        default:
            return 44;
    }
}

// Prefers the configured width and falls back to the view's frame. viewIfLoaded keeps the question
// from loading the view; the answer is 0 when neither source has a width.
double HActionSheet::windowWidth() const {
    if (Config::WindowWidth() > 0) return Config::WindowWidth();
    return viewIfLoaded() ? viewIfLoaded()->frame().width() : 0;
}

double HActionSheet::windowHeight() const {
    if (Config::WindowHeight() > 0) return Config::WindowHeight();
    return viewIfLoaded() ? viewIfLoaded()->frame().height() : 0;
}

// --- Views ---------------------------------------------------------------------

void HActionSheet::viewDidLoad() {
    addViews();
}

void HActionSheet::addViews() {
    auto root = view();
    // The sheet owns the views and the views own their handlers, so a strong pointer in a handler
    // would keep the sheet alive for good. shared_from_this also requires the sheet to be held by
    // a shared_ptr by now.
    std::weak_ptr<HActionSheet> weak = std::static_pointer_cast<HActionSheet>(shared_from_this());

    // Added first so that it lies behind the container and gets the taps beside the sheet, which
    // close it.
    backdrop_ = std::make_shared<ui::Button>();
    backdrop_->setBackgroundColor(ui::Color::clear());
    backdrop_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->hide();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(backdrop_);

    viewBack_ = std::make_shared<ui::View>();
    viewBack_->setClipsToBounds(true);
    root->addSubview(viewBack_);
    viewBgTop_ = std::make_shared<ui::View>();
    viewBgTop_->setClipsToBounds(true);
    viewBgTop_->layer().cornerRadius = 6;
    viewBack_->addSubview(viewBgTop_);

    table_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    table_->setDelegate(weak);
    table_->setDataSource(weak);
    table_->setScrollEnabled(true);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setCellLayoutMarginsFollowReadableWidth(false);
    table_->registerCellClass<HActionSheetCell>(kListCellId);
    table_->registerCellClass<HActionSheetCell>(kCompactCellId);
    viewBgTop_->addSubview(table_);

    lineTop_ = std::make_shared<ui::View>();
    lineTop_->setUserInteractionEnabled(false);
    viewBgTop_->addSubview(lineTop_);

    viewTitle_ = std::make_shared<ui::View>();
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setFont(AppTheme::fontB(Config::IsLongLanguage() ? 15 : 17));
    lblTitle_->setTextAlignment(ui::TextAlignment::Left);
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setMinimumScaleFactor(0.7);
    lblTitle_->setText(textTitle);
    lblTitle_->setHidden(textTitle.empty());
    viewTitle_->addSubview(lblTitle_);
    if (btnTitleRight) viewTitle_->addSubview(btnTitleRight);
    viewBgTop_->addSubview(viewTitle_);

    helpScroll_ = std::make_shared<ui::ScrollView>();
    viewBgTop_->addSubview(helpScroll_);
    imageView_ = std::make_shared<ui::ImageView>();
    // imageName is read only here, so a name set after loading has no effect, unlike textTitle,
    // which the layout pass applies again.
    if (!imageName.empty()) imageView_->setImage(AppTheme::imageForLook(imageName));
    helpScroll_->addSubview(imageView_);
    shownHelpView_ = helpView ? helpView : std::make_shared<ui::View>();
    helpScroll_->addSubview(shownHelpView_);
    for (auto* label : {&lblFirstHelp_, &lblLastHelp_}) {
        *label = std::make_shared<ui::LinkLabel>();
        (*label)->setBackgroundColor(ui::Color::clear());
        (*label)->setNumberOfLines(0);
        (*label)->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        helpScroll_->addSubview(*label);
    }
    // Only the first help label gets links. Their "address" entry is written by applyHelpTexts
    // under the same key; a link without it passes an empty string.
    lblFirstHelp_->setLinkHandler([weak](ui::LinkLabel&, const ui::LinkLabel::Link& link) {
        auto self = weak.lock();
        if (!self || !self->hActionSheetHelpLinkAddressAction_) return;
        auto it = link.info.find("address");
        self->hActionSheetHelpLinkAddressAction_(
            *self, it == link.info.end() ? std::string() : it->second);
    });

    if (cancelName.empty()) cancelName = Config::appTextCancel();
    btnClose_ = std::make_shared<CommonButton>();
    btnClose_->setTitle(cancelName);
    btnClose_->layer().cornerRadius = 5;
    btnClose_->setBackgroundColor(AppTheme::base());
    btnClose_->titleLabel()->setFont(AppTheme::fontM(17));
    // Decided once, at loading: with a done handler the button reads ok_text instead of cancelName
    // and carries two actions, didTabDone and the hide below.
    if (hActionSheetDoneAction_) {
        btnClose_->setTitle(NSStringLocalized::localizedXml("ok_text"));
        btnClose_->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->didTabDone();
            },
            ui::ControlEvents::TouchUpInside);
    }
    btnClose_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->hide();
        },
        ui::ControlEvents::TouchUpInside);
    viewBack_->addSubview(btnClose_);
}

// --- Appearing and disappearing ---------------------------------------------

void HActionSheet::viewWillAppear(bool) {
    // isShowed_ is still false here, so this forced pass puts a bottom sheet's top at the view's
    // height, just out of sight, and gives a compact list alpha 0. That is the state the slide-in
    // starts from.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    table_->reloadData();
}

void HActionSheet::viewDidAppear(bool) {
    show();
    isShowed_ = true;
    // -1 means no row is marked. The default index is 0, so a sheet whose caller set nothing
    // scrolls to its first row.
    if (selectedIndex_ != -1) {
        std::weak_ptr<HActionSheet> weak =
            std::static_pointer_cast<HActionSheet>(shared_from_this());
        fnd::RunLoop::main().after(kScrollDelay, [weak] {
            auto self = weak.lock();
            if (!self || !self->table_) return;
            // Checked when the delay is over, not before it, because the index or the rows may
            // have changed meanwhile. With 3 rows only 0 to 2 pass.
            if (self->selectedIndex_ < 0 ||
                self->selectedIndex_ >= static_cast<int>(self->arrayNames.size())) {
                return;
            }
            self->table_->scrollToRowAtIndexPath({0, self->selectedIndex_},
                                                 ui::TableViewScrollPosition::Middle, false);
        });
    }
}

void HActionSheet::show() {
    std::weak_ptr<HActionSheet> weak = std::static_pointer_cast<HActionSheet>(shared_from_this());
    fnd::RunLoop::main().after(kSlideInDelay, [weak] {
        if (auto self = weak.lock()) self->_show();
    });
}

void HActionSheet::_show() {
    if (!isViewLoaded()) return;
    auto self = std::static_pointer_cast<HActionSheet>(shared_from_this());
    // The strong pointer keeps the sheet and its views alive for as long as the animation holds
    // the block.
    ui::View::animate(kSlideInSeconds, [self] {
        self->backdrop_->setBackgroundColor(AppTheme::colorBgOverlay());
        self->isShowed_ = true;
        // The layout pass puts the container where a shown sheet stands.
        self->view()->setNeedsLayout();
        // Layout must be forced inside the block: a pass that ran later would move the container
        // outside the animation.
        self->view()->layoutIfNeeded();
    });
}

// Shared by the backdrop and the close button. No handler is called here; the close handler runs
// from viewDidDisappear, and the selection handler not at all.
void HActionSheet::hide() {
    dismissViewControllerAnimated(false);
}

void HActionSheet::viewDidDisappear(bool) {
    // Resets what belongs to one showing, so a sheet object that is presented again starts with no
    // selected rows and off screen. arrayNames, the title and the selection handler stay.
    if (table_) {
        for (const auto& path : table_->indexPathsForSelectedRows()) {
            table_->deselectRowAtIndexPath(path, false);
        }
    }
    tag = 0;
    // The map is emptied but remains present, so on a next showing cellForRowAtIndexPath still
    // skips the selected-row colour until the caller resets the optional.
    if (dicTextColorByIndex) dicTextColorByIndex->clear();
    lastHelpText.clear();
    // Taken out of the member before the call, so it runs once even if the sheet disappears again.
    // The explicit nullptr is needed because a moved-from std::function has no specified state.
    // The call comes last, so the handler finds the sheet already reset and may set a new close
    // handler.
    auto close = std::move(hActionSheetCloseAction_);
    hActionSheetCloseAction_ = nullptr;
    isShowed_ = false;
    if (close) close();
}

// --- Actions -------------------------------------------------------------------

void HActionSheet::selectRow(int row) {
    auto self = std::static_pointer_cast<HActionSheet>(shared_from_this());
    // The sheet stays open: the new mark is stored and the table reloaded before the handler runs,
    // so the handler sees selectedIndex() equal to `row`.
    if (isNotDismiss) {
        settingSelectedIndex(row);
        // Calls a copy, so the handler may replace itself through setSelectedAction while it runs.
        if (auto action = selectedAction_) action(row);
        return;
    }
    // A second quick tap finds the sheet already gone: its row is dropped,
    // so the caller never acts twice.
    if (!presentingViewController()) return;
    // The completion holds the sheet strongly, since the presenter may have dropped the last other
    // reference by the time the handler is due. selectedIndex_ is left as it was on this path.
    dismissViewControllerAnimated(false, [self, row] {
        if (auto action = self->selectedAction_) action(row);
    });
}

void HActionSheet::btnLinkTouch(CommonButton& button) {
    // The custom value is the row's help text, stored by cellForRowAtIndexPath, so the handler
    // learns the text and not the row index.
    if (auto action = linkAction_) action(button.customValue());
}

void HActionSheet::didTabDone() {
    if (auto action = hActionSheetDoneAction_) action();
}

void HActionSheet::didTabBtnRight() {
    // The sheet is passed along so that the handler can change or hide it without capturing it,
    // which would make the sheet own itself.
    if (auto action = hActionSheetTitleRightAction_) action(*this);
}

// --- Table ---------------------------------------------------------------------

int HActionSheet::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayNames.size());
}

std::shared_ptr<ui::TableViewCell> HActionSheet::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       ui::IndexPath indexPath) {
    const int row = indexPath.row;
    // Types 2 to 4 get full list rows with separator, link and check mark; the others get the
    // compact row, which returns early below.
    const bool list = hActionSheetType >= 2 && hActionSheetType <= 4;
    auto cell = std::static_pointer_cast<HActionSheetCell>(
        tableView.dequeueReusableCell(list ? kListCellId : kCompactCellId, indexPath));
    const std::string title =
        row < static_cast<int>(arrayNames.size()) ? arrayNames[static_cast<size_t>(row)] : "";
    cell->textLabel()->setText(title);
    cell->setBackgroundColor(rowBackgroundColor);
    cell->selectedBackgroundColor = rowSelectedBackgroundColor;
    cell->lineBottom()->setBackgroundColor(AppTheme::BorderMain());
    const bool selected = row == selectedIndex_;
    if (!list) {
        cell->lineBottom()->setHidden(true);
        cell->btnLink()->setHidden(true);
        cell->lblCheck()->setHidden(true);
        cell->textLabel()->setTextColor(selected ? AppTheme::active() : AppTheme::reversal());
        cell->fontSize = 13;
        cell->leftPadding = 15;
        return cell;
    }
    // arrayHelpLink_ may be shorter than the rows, and an empty text means no link. With 3 rows
    // and the texts "" and "Fees", only row 1 shows the button.
    const std::string help = row < static_cast<int>(arrayHelpLink_.size())
                                 ? arrayHelpLink_[static_cast<size_t>(row)]
                                 : std::string();
    cell->btnLink()->setCustomValue(help);
    cell->btnLink()->setHidden(help.empty());
    if (!help.empty()) {
        std::weak_ptr<HActionSheet> weak =
            std::static_pointer_cast<HActionSheet>(shared_from_this());
        // The handler is stored in this very button, so a strong pointer would make the button own
        // itself.
        std::weak_ptr<CommonButton> button = cell->btnLink();
        // One handler per button: a reused cell's button gets the new one.
        cell->btnLink()->handleControlEvent(ui::ControlEvents::TouchUpInside, [weak, button] {
            auto self = weak.lock();
            auto sender = button.lock();
            if (self && sender) self->btnLinkTouch(*sender);
        });
    }
    // The last row has no separator: with 3 rows it is hidden at row 2. It must be set for each
    // cell, as a reused one may come from another position.
    cell->lineBottom()->setHidden(row == static_cast<int>(arrayNames.size()) - 1);
    ui::Color color = selected ? AppTheme::active() : AppTheme::reversal();
    // A present map decides alone, even when empty. With row 1 selected and a map holding only
    // "0", row 0 gets the mapped colour and row 1 the normal one, not the active one.
    if (dicTextColorByIndex) {
        auto it = dicTextColorByIndex->find(std::to_string(row));
        color = it != dicTextColorByIndex->end() ? it->second : AppTheme::reversal();
    }
    cell->textLabel()->setTextColor(color);
    cell->textLabel()->setTextAlignment(buttonAlignment == 1 ? ui::TextAlignment::Center
                                                             : ui::TextAlignment::Left);
    // isNotSelectIndex removes only the check mark; the selected row keeps its active colour.
    cell->lblCheck()->setHidden(!(selected && !isNotSelectIndex));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->fontSize = 15;
    cell->leftPadding = 25;
    cell->setNeedsLayout();
    return cell;
}

void HActionSheet::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The choice waits kRowDelay, so two quick taps can both be queued; selectRow drops the second
    // once the sheet is dismissed. The weak pointer drops a tap whose sheet no longer exists.
    std::weak_ptr<HActionSheet> weak = std::static_pointer_cast<HActionSheet>(shared_from_this());
    const int row = indexPath.row;
    fnd::RunLoop::main().after(kRowDelay, [weak, row] {
        if (auto self = weak.lock()) self->selectRow(row);
    });
}

// --- Layout --------------------------------------------------------------------

void HActionSheet::applyHelpTexts() {
    // Runs in every layout pass before the help area is measured, so changed texts or fonts show
    // after the next layout. Everything is rebuilt from the fields and nothing is added to the
    // previous result.
    ui::TextAttributes base;
    base.font = helpTextFont;
    base.foregroundColor = AppTheme::textStrong();
    base.lineSpacing = helpTextLineSpacing;
    for (auto* label : {lblFirstHelp_.get(), lblLastHelp_.get()}) {
        label->setFont(helpTextFont);
        label->setTextColor(AppTheme::textStrong());
    }

    ui::AttributedString first(firstHelpText, base);
    if (!firstHelpText.empty() && isHelpBold) {
        ui::TextAttributes bold;
        bold.font = AppTheme::fontBB(15);
        // The loop above has just set this colour, so version numbers differ from the text around
        // them in font only.
        bold.foregroundColor = lblFirstHelp_->textColor();
        for (const auto& match : versionRegex().matches(firstHelpText)) {
            first.addAttributes(toTextRange(match.range()), bold);
        }
    }
    lblFirstHelp_->setAttributedText(first);
    // Without this each layout pass would add the same links once more.
    lblFirstHelp_->removeAllLinks();
    if (!firstHelpText.empty()) {
        // isHelpTextLink replaces the web address search with the caller's expression; if the
        // caller gave none, the pattern stays null and the text gets no links.
        const fnd::Regex* pattern = nullptr;
        if (isHelpTextLink) {
            if (textLinkRegularExpression) pattern = &*textLinkRegularExpression;
        } else {
            pattern = &WebAddressPattern::regex();
        }
        if (pattern) {
            for (const auto& match : pattern->matches(firstHelpText)) {
                // The same range marks the link in the label and cuts the address out of the text,
                // so both must refer to the unchanged firstHelpText.
                const fnd::Range r = match.range();
                lblFirstHelp_->addLink(toTextRange(r),
                                       {{"address", fnd::text::substring(firstHelpText, r)}});
            }
        }
    }
    lblLastHelp_->setAttributedText(ui::AttributedString(lastHelpText, base));
}

// Stacks text, picture, custom view and last text, each present part followed by a gap of 25, and
// returns the y after the last gap. At W 414 a first text 40 high spans 7.5 to 47.5 and leaves y
// at 72.5; a 748 x 400 picture becomes 374 x 200 and moves y to 297.5. With no parts the result is
// 0.
double HActionSheet::layoutHelp(double W) {
    double y = 0;
    if (!firstHelpText.empty()) {
        const double h = lblFirstHelp_->sizeThatFits({W - 56, 0}).height;
        lblFirstHelp_->setFrame({22, 7.5, W - 56, h});
        y = lblFirstHelp_->frame().maxY() + 25;
    } else {
        lblFirstHelp_->setFrame({22, 7.5, W - 56, 0});
    }
    auto image = imageView_->image();
    // The width is the divisor below, so a picture without one is treated as absent.
    if (image && image->size().width > 0) {
        const double h = image->size().height * (W - 40) / image->size().width;
        imageView_->setFrame({20, y, W - 40, h});
        y = imageView_->frame().maxY() + 25;
    } else {
        imageView_->setFrame({20, y, W - 40, 0});
    }
    if (helpView) {
        // Pending layout is finished first because the view's own height is kept; only its
        // position and width are set here.
        helpView->layoutIfNeeded();
        const double h = helpView->frame().height();
        helpView->setFrame({0, y, W, h});
        y += h + 25;
    }
    if (!lastHelpText.empty()) {
        const double h = lblLastHelp_->sizeThatFits({W - 56, 0}).height;
        lblLastHelp_->setFrame({22, y, W - 56, h});
        y += h + 25;
    } else {
        lblLastHelp_->setFrame({22, y, W - 56, 0});
    }
    return y;
}

void HActionSheet::applyColours() {
    const int type = hActionSheetType;
    viewTitle_->setBackgroundColor(ui::Color::clear());
    lblTitle_->setTextColor(AppTheme::reversal());
    // Only types 0 and 1 get their radius here; the standard and notice layouts, which run later
    // in the same pass, set their own.
    if (type == 0 || type == 1) {
        viewBgTop_->setBackgroundColor(ui::Color::clear());
        viewBgTop_->layer().cornerRadius = 3;
    } else {
        viewBgTop_->setBackgroundColor(AppTheme::base());
    }
    if (type == 2 || type == 3) {
        btnClose_->setTitleColor(AppTheme::reversal());
    } else if (type == 4) {
        btnClose_->setTitleColor(AppTheme::textStrong());
    } else {
        btnClose_->setTitleColor(AppTheme::blue());
    }
    lineTop_->setBackgroundColor(AppTheme::BorderMain());
}

// Without a title the bar collapses to an empty frame, so what layoutSheetBody hangs below it
// starts at 0. The bar must be placed before the button, whose x is taken from the bar's width:
// 414 - 22 - 60 = 332 for a button 60 wide. At y 11.5 and height 24 the button shares its centre
// line, 23.5, with the label.
void HActionSheet::placeTitle(double W, bool withButton) {
    if (textTitle.empty()) {
        viewTitle_->setFrame({});
    } else {
        viewTitle_->setFrame({0, 0, W, 48.5});
    }
    lblTitle_->setFrame({23, 13.5, W - 46, 20});
    if (btnTitleRight) {
        btnTitleRight->setHidden(!withButton);
        const double bw = btnTitleRight->frame().width();
        btnTitleRight->setFrame(
            {viewTitle_->frame().width() - 22 - bw, lblTitle_->frame().y() - 2, bw, 24});
    }
}

// Each frame starts at the bottom edge of the one before it, so the order title, help, table,
// panel must stay. The help area is cut to helpLimit but keeps contentH as its scrollable height,
// so longer help scrolls.
void HActionSheet::layoutSheetBody(double W, double tableLimit, double helpLimit, double contentH) {
    const double tableH = std::min(tableLimit, getHeightRow() * arrayNames.size());
    const double helpH = std::max(0.0, std::min(contentH, helpLimit));
    const double helpTop = (helpH == 0 && textTitle.empty()) ? 0 : viewTitle_->frame().maxY();
    helpScroll_->setFrame({0, helpTop, W, helpH});
    helpScroll_->setContentSize({W, contentH});
    table_->setFrame({0, helpScroll_->frame().maxY(), W, tableH});
    lineTop_->setFrame({0, table_->frame().y(), W, 0.5});
    // Rows scroll only once they fill the limit. With 50-point rows and a limit of 400, 5 rows
    // take 250 and stay fixed, while 10 rows are cut to 400 and scroll.
    table_->setScrollEnabled(tableLimit <= tableH);
    viewBgTop_->setFrame({0, 0, W, table_->frame().maxY()});
    btnClose_->setHidden(false);
}

void HActionSheet::layoutStandardSheet(double viewW, double viewH) {
    // 15 points stay free on either side until the cap is reached: a 390 window gives 360, a 768
    // window 414.
    const double W = std::min(windowWidth() - 30, 414.0);
    const double rowH = getHeightRow();
    tableWidth_ = W;
    placeTitle(W, true);
    const double contentH = layoutHelp(W);
    // A is the height the whole sheet may use, T the part left for rows. With window 800, notch
    // 34, status bar 44 and navigation bar 44, A is 690 and T is 574.
    const double A = windowHeight() - 10 - Config::BottomNotchHeight() - Config::StatusBarHeight() -
                     Config::NaviBarHeight() / 2;
    const double T = A - rowH - 10 - 56;
    const double tableH = std::min(T, rowH * arrayNames.size());
    // Rows take their space first and help gets the rest. Continuing with A 690: 4 rows use 200
    // and leave 374 for help, while 12 rows are cut to 574 and leave 0.
    layoutSheetBody(W, T, A - tableH - rowH - 10 - 56, contentH);

    viewBgTop_->layer().cornerRadius = 6;
    btnClose_->setBackgroundColor(AppTheme::base());
    btnClose_->setCustomHighliteBgColor(AppTheme::highlightWhite());
    // Reads the panel's frame, so it must follow layoutSheetBody.
    btnClose_->setFrame({viewBgTop_->frame().x(), viewBgTop_->frame().maxY() + 10,
                         viewBgTop_->frame().width(), rowH});
    const double containerH = viewBgTop_->frame().height() + 10 + rowH;
    // A hidden sheet starts at the bottom edge of the view. Shown, with a title, 4 rows and no
    // help, the container is 48.5 + 200 + 10 + 50 = 308.5 high, and in an 800-point view with a
    // 44-point status bar its top is 457.5.
    const double top = isShowed_ ? viewH - containerH - Config::StatusBarHeight() + 10 : viewH;
    viewBack_->setBackgroundColor(ui::Color::clear());
    viewBack_->setFrame({(viewW - W) / 2, top, W, containerH});
}

void HActionSheet::layoutNoticeSheet(double viewW, double viewH) {
    const double W = std::min(windowWidth(), 414.0);
    const double notch = Config::BottomNotchHeight();
    tableWidth_ = W;
    placeTitle(W, false);
    const double contentH = layoutHelp(W);
    // The same sharing as in the standard sheet with other reserves: window 800 and notch 34 give
    // 516 for rows, and 2 rows of 50 leave 416 for help.
    const double T = windowHeight() - 200 - notch - 50;
    const double tableH = std::min(T, getHeightRow() * arrayNames.size());
    layoutSheetBody(W, T, windowHeight() - 200 - tableH - notch - 50, contentH);

    viewBgTop_->layer().cornerRadius = 0;
    // The container is coloured and rounded here, not the panel, because it also covers the button
    // strip and the notch below the panel.
    viewBack_->setBackgroundColor(AppTheme::base());
    viewBack_->layer().cornerRadius = 6;
    const double containerH = viewBgTop_->frame().height() + 50 + notch;
    const double top = isShowed_ ? viewH - containerH : viewH;
    viewBack_->setFrame({(viewW - W) / 2, top, W, containerH});
    // Since containerH is the panel's height plus 50 and the notch, the button's top meets the
    // panel's bottom edge and the button stays clear of the notch.
    btnClose_->setFrame({W - 100, containerH - 50 - notch, 100, 50});
}

void HActionSheet::layoutCompactList(double viewW) {
    const double width = 120 * ScreenRatio();
    const double rows = static_cast<double>(arrayNames.size());
    tableWidth_ = width;
    // The compact list shows rows only; the other parts get empty frames. With the close button
    // hidden, it is left by choosing a row or tapping the backdrop.
    viewTitle_->setFrame({});
    helpScroll_->setFrame({});
    lineTop_->setFrame({});
    btnClose_->setHidden(true);
    table_->setScrollEnabled(false);
    table_->setFrame({0, 0, width, 40 * rows});
    viewBgTop_->setFrame({0, 0, width, table_->frame().maxY()});
    // Hangs below the navigation bar, 15 points from the right edge: in a 390-point view at ratio
    // 1 its x is 255, and 3 rows make it 120 high.
    viewBack_->setFrame({viewW - width - 15, Config::StatusBarHeight() + Config::NaviBarHeight(),
                         width, table_->frame().maxY()});
    // This type fades in where it stands instead of sliding, so isShowed_ drives the alpha and not
    // the position.
    viewBack_->setAlpha(isShowed_ ? 1 : 0);
}

void HActionSheet::viewDidLayoutSubviews() {
    // A layout pass may come before addViews has made the views; backdrop_ is the first one made
    // there.
    if (!backdrop_) return;
    auto root = view();
    const double viewW = root->frame().width(), viewH = root->frame().height();
    applyColours();
    backdrop_->setFrame({0, 0, viewW, viewH});
    lblTitle_->setText(textTitle);
    lblTitle_->setHidden(textTitle.empty());
    // Must come before the layout functions, which measure the help labels with the texts and
    // fonts set here.
    applyHelpTexts();

    switch (hActionSheetType) {
        case kTypeStandard:
            layoutStandardSheet(viewW, viewH);
            break;
        case kTypeNotice:
            layoutNoticeSheet(viewW, viewH);
            break;
        case kTypeCompact:
            layoutCompactList(viewW);
            break;
        // Types 1 and 2 place no views here, so the frames of container, panel and table stay as
        // they are.
        case 1:
            tableWidth_ = 130 * ScreenRatio();
            break;
        default:
            break;
    }
}
