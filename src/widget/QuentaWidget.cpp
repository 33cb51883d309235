/*
 * Builds the medium home screen widget from one SimpleEntry and gives its shortcut buttons their
 * deep links. The entry view's constructor creates the labels and picks the buttons by the entry's
 * paste flag; layoutSubviews then measures the texts and places everything. Texts and images come
 * from the widget's bundle, colours from a fixed table. Colours are resolved while the views are
 * built, so a view keeps the appearance it was made in. A tap on a button passes the address
 * prepared at construction to the opener.
 */
#include "widget/QuentaWidget.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/Config.h"
#include "foundation/PathUtil.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/host/PlugIn.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StackLayout.h"

using ui::Color;
using ui::Font;
using ui::FontWeight;
using ui::Label;
using ui::Rect;

namespace {

constexpr std::string_view kBundleName = "Glancepane";
constexpr double kSpacing = 8;  // the default gap between stacked items
constexpr double kSideInset = 15;
constexpr double kHeaderTopInset = 2;
constexpr double kHeaderHeight = 20;
constexpr double kIconSide = 20;
// Taken off the gap above the period, which leaves 8 - 5 = 3 points below the header.
constexpr double kPeriodPullUp = 5;
constexpr double kTitleMin = 50, kTitleMax = 200;

// An image of the widget's assets; nothing for a name that is not one plain
// file name (the icon name comes from the app group).
std::shared_ptr<ui::Image> assetImage(const std::string& name) {
    if (!PathUtil::isSafeFileName(name)) return nullptr;
    const std::string path = QuentaWidget::bundle().pathForResource(name, "png", "Images");
    return path.empty() ? nullptr : ui::Image::fromFile(path);
}

std::shared_ptr<Label> makeLabel(const Font& font, std::string_view colorName, double minScale) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(QuentaWidget::assetColor(colorName));
    label->setAdjustsFontSizeToFitWidth(true);
    // The scale is a fraction of the font size: a 14 point title at 0.3 may shrink to 4.2 points
    // before its text is cut.
    label->setMinimumScaleFactor(minScale);
    return label;
}

// Width of the text at full font size, before any shrinking; the layouts compare it with the room
// they have.
double textWidth(const Label& label) {
    return label.sizeThatFits({0, 0}).width;
}

}  // namespace

// --- QuentaWidget ------------------------------------------------------------

const QuentaWidget::LinkButton QuentaWidget::kSearch{"Search", "widgetSearch", "%@://widgetsearch"};
const QuentaWidget::LinkButton QuentaWidget::kBookmark{"Bookmark", "widgetFav",
                                                       "%@://widgetquickadd"};
const QuentaWidget::LinkButton QuentaWidget::kNewEntry{"New Entry", "widgetPlus",
                                                       "%@://widgetentry"};
const QuentaWidget::LinkButton QuentaWidget::kPaste{"Paste", "widgetPaste", "%@://widgetpaste"};
const QuentaWidget::LinkButton QuentaWidget::kSavePaste{"SavePaste", "widgetSmsSave",
                                                        "%@://widgetsavepaste"};
const QuentaWidget::LinkButton QuentaWidget::kIn{"In", "widgetPlus", "%@://widgetinentry"};
// Shares its route with kNewEntry, so the two differ only in caption and icon.
const QuentaWidget::LinkButton QuentaWidget::kOut{"Out", "widgetMinus", "%@://widgetentry"};

std::vector<QuentaWidget::LinkButton> QuentaWidget::buttonsFor(const SimpleEntry& entry) {
    if (entry.isUserSmsPaste == "1") return {kSearch, kBookmark, kNewEntry, kPaste, kSavePaste};
    return {kSearch, kBookmark, kIn, kOut};
}

std::string QuentaWidget::linkURL(const LinkButton& button) {
    return fnd::format(button.routeFormat, AppWidgetName());
}

fnd::Bundle& QuentaWidget::bundle() {
    return host::PlugIn::bundle(kBundleName);
}

std::string QuentaWidget::localized(const std::string& key) {
    return bundle().localizedString(key, "");
}

QuentaWidget::StaticConfiguration QuentaWidget::body() {
    return {kind, {kSupportedFamily}, displayName(), description(), true};
}

std::string QuentaWidget::displayName() {
    return bundle().localizedString("widgetMediumName", "**widgetMediumName**");
}

std::string QuentaWidget::description() {
    return bundle().localizedString("widgetMediumDes", "**widgetMediumDes**");
}

ui::Size QuentaWidget::mediumSize() {
    // The medium widget of each phone screen (portrait points): screens of
    // one width differ in height and so in widget size.
    struct Screen {
        double width, height;
        ui::Size medium;
    };
    // The first row that fits wins, so keep the widest first and, within one width, the tallest
    // first. With 414 by 736 ahead of 414 by 896, the taller phone would get 348 by 157 instead of
    // 360 by 169. An unlisted 402 by 874 screen passes the wider rows and takes 393 by 852, which
    // gives 338 by 158.
    static constexpr Screen kScreens[] = {
        {430, 932, {364, 170}}, {428, 926, {364, 170}}, {414, 896, {360, 169}},
        {414, 736, {348, 157}}, {393, 852, {338, 158}}, {390, 844, {338, 158}},
        {375, 812, {329, 155}}, {375, 667, {321, 148}}, {360, 780, {329, 155}},
        {320, 568, {292, 141}},
    };
    const auto device = fnd::Device::current();
    // The shorter side counts as the width, so a device held sideways finds its portrait row.
    const double width = std::min(device->screenWidth, device->screenHeight);
    const double height = std::max(device->screenWidth, device->screenHeight);
    // The listed screen, else the largest one that fits inside this one.
    for (const Screen& screen : kScreens)
        if (screen.width <= width && screen.height <= height) return screen.medium;
    // A screen smaller than all the rows gets the smallest size.
    return kScreens[std::size(kScreens) - 1].medium;
}

std::string_view QuentaWidget::amountColorName(std::string_view expensesColor) {
    return expensesColor == "red" ? "amountBlue" : "amountRed";
}

Color QuentaWidget::assetColor(std::string_view name) {
    // The widget's colour assets: light and dark appearance.
    struct Asset {
        std::string_view name, light, dark;
    };
    // Each hex text must parse, because the lookup below dereferences the result unchecked.
    static constexpr Asset kAssets[] = {
        {"WidgetBackground", "#ffffff", "#26282e"},  {"widgetDateColor", "#7b7b7b", "#abadb2"},
        {"amountRed", "#ff603b", "#fd5f59"},         {"amountBlue", "#1f88ff", "#52a2ff"},
        {"widgetButtonColor", "#f2f2f7", "#3a3b42"}, {"primary", "#000000", "#ffffff"},
    };
    const bool dark = ui::Screen::mainScreen().userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    for (const Asset& asset : kAssets)
        if (asset.name == name) return *Color::fromHex(dark ? asset.dark : asset.light);
    // An unknown name gives a clear colour, so a misspelt one shows up as invisible text or a
    // missing background, not as an error.
    return Color::clear();
}

// --- WidgetLink --------------------------------------------------------------

WidgetLink::WidgetLink(const QuentaWidget::LinkButton& button, WidgetRenderingMode mode,
                       Opener opener)
    : button_(button), url_(QuentaWidget::linkURL(button)), opener_(std::move(opener)) {
    // Uses the fixed name, not the translated caption, so the identifier is the same in each
    // language.
    setAccessibilityIdentifier(std::string(button.name));
    QuentaWidgetEntryView::LinkButtonLabel label = QuentaWidgetEntryView::linkButtonLabel(
        std::string(button.icon), QuentaWidget::localized(std::string(button.name)), mode);
    circle_ = std::move(label.circle);
    icon_ = std::move(label.icon);
    caption_ = std::move(label.caption);
    // The icon is not added here because linkButtonLabel has already put it inside the circle.
    addSubview(circle_);
    addSubview(caption_);

    addAction(
        [this](ui::Control&) {
            // The entry view's opener is empty by default, and calling an empty std::function
            // throws; without one a tap does nothing.
            if (opener_) opener_(url_);
        },
        ui::ControlEvents::TouchUpInside);
}

double WidgetLink::preferredWidth() const {
    return std::max(kCircle, textWidth(*caption_));
}

void WidgetLink::layoutSubviews() {
    const double width = bounds().width();
    const double captionHeight = caption_->font().lineHeight();
    // Centres circle, gap and caption in the fixed height. With a caption line of 12 the block is
    // 45 + 8 + 12 = 65 high, so top is (77 - 65) / 2 = 6 and the caption starts at 59.
    const double top = (kHeight - (kCircle + kSpacing + captionHeight)) / 2;
    circle_->setFrame({(width - kCircle) / 2, top, kCircle, kCircle});
    icon_->setFrame({0, 0, kCircle, kCircle});
    caption_->setFrame({0, top + kCircle + kSpacing, width, captionHeight});
}

void WidgetLink::describe(std::vector<std::string>& fields) const {
    ui::Control::describe(fields);
    fields.push_back("link=" + ui::quoteForDump(url_));
}

// --- WidgetAccentAndBackgroundModifier ----------------------------------------

void WidgetAccentAndBackgroundModifier::apply(ui::View& content) const {
    // Vibrant keeps the asset colour just as full colour does; only Accented clears it.
    content.setBackgroundColor(renderingMode == WidgetRenderingMode::Accented
                                   ? Color::clear()
                                   : QuentaWidget::assetColor(colorName));
}

// --- QuentaWidgetEntryView ---------------------------------------------------

std::shared_ptr<ui::ImageView> QuentaWidgetEntryView::appIconView(const std::string& iconName) {
    auto icon = std::make_shared<ui::ImageView>(
        assetImage(iconName.empty() ? std::string("redPig") : iconName));
    icon->setContentMode(ui::ContentMode::ScaleToFill);
    icon->layer().cornerRadius = 5;
    // Without clipping, the rounded corners would not cut the image.
    icon->setClipsToBounds(true);
    icon->setFrame({0, 0, kIconSide, kIconSide});
    return icon;
}

QuentaWidgetEntryView::LinkButtonLabel QuentaWidgetEntryView::linkButtonLabel(
    const std::string& iconName, const std::string& title, WidgetRenderingMode mode) {
    LinkButtonLabel label;
    label.circle = std::make_shared<ui::View>();
    WidgetAccentAndBackgroundModifier{"widgetButtonColor", mode}.apply(*label.circle);
    // Half the side makes a circle only while the frame is a kCircle square, which
    // WidgetLink::layoutSubviews sets later.
    label.circle->layer().cornerRadius = WidgetLink::kCircle / 2;
    label.circle->setClipsToBounds(true);
    // Circle and caption let touches through, so that a tap lands on the WidgetLink that holds the
    // action.
    label.circle->setUserInteractionEnabled(false);
    label.icon = std::make_shared<ui::ImageView>(assetImage(iconName));
    label.icon->setContentMode(ui::ContentMode::Center);
    label.circle->addSubview(label.icon);

    label.caption = makeLabel(Font::systemFont(10), "widgetDateColor", 0.5);
    label.caption->setText(title);
    label.caption->setTextAlignment(ui::TextAlignment::Center);
    label.caption->setUserInteractionEnabled(false);
    return label;
}

QuentaWidgetEntryView::QuentaWidgetEntryView(SimpleEntry entry, WidgetRenderingMode mode,
                                             WidgetLink::Opener opener)
    : entry_(std::move(entry)) {
    setFrame({{0, 0}, QuentaWidget::mediumSize()});
    setBackgroundColor(QuentaWidget::assetColor("WidgetBackground"));

    icon_ = appIconView(entry_.iconName);
    addSubview(icon_);

    title_ = makeLabel(Font::systemFont(14, FontWeight::Medium), "primary", 0.3);
    title_->setText(QuentaWidget::localized("appDisplayName"));
    title_->setNumberOfLines(2);
    title_->setTextAlignment(ui::TextAlignment::Left);
    addSubview(title_);

    expenseLabel_ = makeLabel(Font::systemFont(13), "widgetDateColor", 0.3);
    expenseLabel_->setText(QuentaWidget::localized("Expense"));
    addSubview(expenseLabel_);

    amount_ =
        makeLabel(Font::systemFont(15), QuentaWidget::amountColorName(entry_.expensesColor), 0.3);
    amount_->setText(entry_.toDayAmount);
    amount_->setTextAlignment(ui::TextAlignment::Right);
    addSubview(amount_);

    period_ = makeLabel(Font::systemFont(12), "widgetDateColor", 1);
    // makeLabel turns shrinking on; the period opts out and stays at 12 points.
    period_->setAdjustsFontSizeToFitWidth(false);
    period_->setText(entry_.toMonthPeriod);
    period_->setTextAlignment(ui::TextAlignment::Right);
    addSubview(period_);

    for (const QuentaWidget::LinkButton& button : QuentaWidget::buttonsFor(entry_)) {
        auto link = std::make_shared<WidgetLink>(button, mode, opener);
        // The order of links_ is the order in which layoutSubviews places the buttons.
        links_.push_back(link);
        addSubview(link);
    }
}

// Compares the fixed button name, not the translated caption. A button the entry doesn't show
// gives null, such as Paste when the paste flag is not "1".
std::shared_ptr<WidgetLink> QuentaWidgetEntryView::linkNamed(std::string_view name) const {
    for (const auto& link : links_)
        if (fnd::text::compare(link->name(), name, fnd::text::Options::CaseInsensitive) == 0)
            return link;
    return nullptr;
}

// The header is worked out from the trailing edge inwards: the amount first, then the label to its
// left, and the title gets what remains.
void QuentaWidgetEntryView::layoutSubviews() {
    const double width = bounds().width();
    const double periodHeight = period_->font().lineHeight();
    // Header, period (pulled up) and buttons, stacked and centred vertically.
    const double contentHeight = kHeaderTopInset + kHeaderHeight + kSpacing +
                                 (periodHeight - kPeriodPullUp) + kSpacing + WidgetLink::kHeight;
    // With a period line of 14 the content is 2 + 20 + 8 + 9 + 8 + 77 = 124 high, so in a widget
    // 158 high it starts at 17.
    const double top = (bounds().height() - contentHeight) / 2;

    // Header row: icon, title, then at the trailing edge the label and the
    // amount on one baseline (the amount sits 3 closer than the gap).
    const double rowY = top + kHeaderTopInset;
    const double right = width - kSideInset;
    icon_->setFrame({kSideInset, rowY, kIconSide, kIconSide});
    const double titleX = kSideInset + kIconSide + kSpacing;
    const double labelWidth = textWidth(*expenseLabel_);
    // Must match the offsets in labelX and titleRoom below. At width 338 with a label of 50,
    // labelRoom is 60 and amountRoom is 323 - 109 - 60 = 154. A 200 wide amount is cut to 154,
    // which puts the label at 114 and leaves the title exactly its 50.
    const double labelRoom = 5 + labelWidth - 3 + kSpacing;
    // The title keeps its least width; the amount shrinks into what is left.
    const double amountRoom =
        std::max(0.0, right - (titleX + kTitleMin + 2 * kSpacing) - labelRoom);
    const double amountWidth = std::min(textWidth(*amount_), amountRoom);
    const double amountX = right - amountWidth;
    const double labelX = amountX - kSpacing + 3 - labelWidth;
    const double amountHeight = amount_->font().lineHeight();
    const double labelHeight = expenseLabel_->font().lineHeight();
    // Bottoms aligned stand in for the shared last baseline.
    const double rowBottom = rowY + kHeaderHeight - (kHeaderHeight - amountHeight) / 2;
    // An amount 18 high gives a rowBottom of rowY + 19, so it sits centred in the 20 high row, and
    // the label shares its bottom edge.
    amount_->setFrame({amountX, rowBottom - amountHeight, amountWidth, amountHeight});
    expenseLabel_->setFrame({labelX, rowBottom - labelHeight, labelWidth, labelHeight});
    const double titleRoom = (labelX - 5) - 2 * kSpacing - titleX;
    title_->setFrame({titleX, rowY, std::clamp(titleRoom, kTitleMin, kTitleMax), kHeaderHeight});

    // Period row, flush with the trailing edge.
    const double periodY = rowY + kHeaderHeight + kSpacing - kPeriodPullUp;
    // The frame spans the full row; the label's right alignment brings the text to the trailing
    // edge.
    period_->setFrame({kSideInset, periodY, width - 2 * kSideInset, periodHeight});

    // Button row: equal flexible gaps at both ends and between the buttons.
    const double rowTop = periodY + periodHeight + kSpacing;
    const double count = static_cast<double>(links_.size());
    // Without buttons the divisions below would divide by zero.
    if (count == 0) return;
    // Reserves the default gap at both ends and between buttons: five buttons in 338 get at most
    // (338 - 48) / 5 = 58 each. A wider caption shrinks to fit.
    const double widest = (width - (count + 1) * kSpacing) / count;
    double total = 0;
    std::vector<double> widths;
    for (const auto& link : links_) {
        widths.push_back(std::min(link->preferredWidth(), widest));
        total += widths.back();
    }
    // Width the buttons don't use goes into the gaps: five circles of 45 leave (338 - 225) / 6,
    // about 18.8, while five at the full 58 leave exactly 8.
    const double gap = std::max(0.0, (width - total) / (count + 1));
    // The left inset supplies the leading gap; the trailing one is what remains after the last
    // button.
    ui::StackLayout::row(gap, {.left = gap})
        .place(links_, widths, {0, rowTop, width, WidgetLink::kHeight});
}
