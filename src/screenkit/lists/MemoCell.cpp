/*
 * Shows a memo as a coloured card with a pin, a one-line title and a body whose links can be
 * tapped. fill takes over the contents and asks for a layout, and layoutSubviews places them by
 * what fill left in the views. rowHeight needs no cell: it measures the same texts in the same
 * fonts for a given list width, so the margins and fonts in it and in layoutSubviews have to
 * change together.
 */
#include "screenkit/lists/MemoCell.h"

#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Font.h"
#include "screenkit/lists/MemoLink.h"
#include "screenkit/lists/PickUpColorView.h"
#include "storage/Memo.h"

namespace {

constexpr uint32_t kGlyphPin = 0xF08D;

// Measures with a throwaway label. A line count of 0 means no limit, and an empty text takes no
// height.
double fittedHeight(const std::string& text, const ui::Font& font, double width, int lines) {
    if (text.empty()) return 0;
    ui::Label probe;
    probe.setFont(font);
    probe.setNumberOfLines(lines);
    probe.setLineBreakMode(lines == 1 ? ui::LineBreakMode::TruncatingTail : ui::LineBreakMode::WordWrapping);
    probe.setText(text);
    return probe.sizeThatFits({width, 0}).height;
}

}  // namespace

MemoCell::MemoCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier),
      bgView(std::make_shared<ui::View>()),
      roundBgView(std::make_shared<ui::View>()),
      imageViewPinned(std::make_shared<ui::Button>()),
      titleLabel(std::make_shared<ui::Label>()),
      summaryLabel(std::make_shared<ui::LinkLabel>()) {
    auto content = contentView();
    content->addSubview(bgView);
    content->addSubview(roundBgView);
    imageViewPinned->setTitle(NSStringAwesome::awesomeIcon(kGlyphPin));
    imageViewPinned->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 13));
    imageViewPinned->setUserInteractionEnabled(false);
    roundBgView->addSubview(imageViewPinned);
    titleLabel->setNumberOfLines(1);
    roundBgView->addSubview(titleLabel);
    summaryLabel->setNumberOfLines(0);
    summaryLabel->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    roundBgView->addSubview(summaryLabel);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void MemoCell::fill(const Memo& memo, LinkTap onLink) {
    onLink_ = std::move(onLink);
    titleLabel->setText(memo.title());
    imageViewPinned->setHidden(memo.pinned() != 1);
    summaryText = memo.content();
    // A reused cell still has the last memo's links, whose ranges would not fit the new text. The
    // new ranges count in summaryText, so the label must show exactly that string.
    summaryLabel->removeAllLinks();
    summaryLabel->setText(summaryText);
    for (const auto& link : MemoLink::find(summaryText))
        summaryLabel->addLink({link.range.location, link.range.length}, {{"url", link.url}});
    summaryLabel->setLinkColor(ui::Color::rgba(0, 122.0 / 255, 1));
    // Captures the bare cell pointer, so the label must not outlive the cell. onLink_ is looked up
    // at the tap, and an empty one makes the tap do nothing.
    summaryLabel->setLinkHandler([this](ui::LinkLabel&, const ui::LinkLabel::Link& link) {
        auto found = link.info.find("url");
        if (found != link.info.end() && onLink_) onLink_(found->second);
    });
    roundBgView->setBackgroundColor(PickUpColorView::colorByColorName(memo.color()));
    setNeedsLayout();
}

// At a list width of 375 the card is 355 wide. A title 17 high puts the body at 15 + 17 + 5 = 37,
// and a body 40 high gives a row of 37 + 40 + 30 = 107. Without a title the body starts at 15 and
// the row is 85.
double MemoCell::rowHeight(const Memo& memo, double listWidth) {
    const double w = listWidth - 20;
    const bool pinned = memo.pinned() == 1;
    const double titleHeight =
        fittedHeight(memo.title(), AppTheme::fontM(14), (w - 25) - (pinned ? 18 : 0), 1);
    const double bodyHeight = fittedHeight(memo.content(), AppTheme::fontR(12), w - 34, 0);
    const double bodyTop = memo.title().empty() ? 15 : 15 + titleHeight + 5;
    return bodyTop + bodyHeight + 30;
}

void MemoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    const ui::Rect b = contentView()->bounds();
    bgView->setFrame(b);
    roundBgView->setFrame({10, 7, b.width() - 20, b.height() - 14});
    roundBgView->layer().cornerRadius = 5;
    const double pw = roundBgView->frame().width(), ph = roundBgView->frame().height();
    // The cell keeps no memo, so the pin's hidden state, set by fill, tells whether it is pinned.
    const bool pinned = !imageViewPinned->isHidden();
    // The empty frame at 11 makes an unpinned title start at 11 + 6 = 17, level with the body
    // below it; a pinned one starts at 31 + 6 = 37. The title widths differ by the same 20 points,
    // so both end at the same right edge.
    imageViewPinned->setFrame(pinned ? ui::Rect{17, 17, 14, 14} : ui::Rect{11, 17, 0, 0});
    imageViewPinned->setTitleColor(AppTheme::reversal());
    const double markRight = imageViewPinned->frame().maxX();
    titleLabel->setFont(AppTheme::fontM(14));
    titleLabel->setTextColor(AppTheme::reversal());
    summaryLabel->setFont(AppTheme::fontR(12));
    summaryLabel->setTextColor(AppTheme::reversal().withAlpha(0.65));
    const double titleWidth = pw - (pinned ? 47 : 27);
    double titleHeight = 0;
    if (!titleLabel->text().empty()) {
        titleHeight = 17;
        titleLabel->setFrame({markRight + 6, 15, titleWidth, titleHeight});
        summaryLabel->setFrame({17, titleLabel->frame().maxY() + 5, pw - 34, ph - 30 - titleHeight});
    } else {
        // Without a title the body moves up to the title's place, beside the pin if there is one.
        titleLabel->setFrame({markRight + 6, 15, titleWidth, 0});
        summaryLabel->setFrame({markRight + 6, 15, pw - 40, ph - 30});
    }
}
