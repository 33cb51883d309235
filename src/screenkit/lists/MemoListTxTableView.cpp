/*
 * Builds the block of one day's memos from top to bottom and can reckon its height without
 * building it. Both paths use the same label makers and the same height formula, so a change to
 * fonts, gaps or widths in one must be made in the other. The fields are filled first and the
 * content is built from them once; later changes to the fields do not rebuild it. A tap reaches
 * the weakly held delegate through a clear button laid over everything.
 */
#include "screenkit/lists/MemoListTxTableView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "screenkit/theme/AppTheme.h"
#include "platform/ui/Label.h"
#include "screenkit/lists/PickUpColorView.h"
#include "storage/Memo.h"

std::shared_ptr<MemoListTxTableView> MemoListTxTableView::initWithFrame(
    const ui::Rect& frame, const std::string& key, double margin, Memos memoList, bool type,
    std::weak_ptr<MemoListTxTableViewProtocol> delegate) {
    // Every field must be set before the build below, which reads the margin, memos and type and
    // checks there whether a delegate exists. Only the frame's width is used; the block places
    // itself at 0, 0.
    auto view = std::make_shared<MemoListTxTableView>();
    view->margin = margin;
    view->memoList = std::move(memoList);
    view->type = type;
    view->delegate = std::move(delegate);
    view->setTag(tagForKey(key));
    view->build(frame.width());
    return view;
}

int MemoListTxTableView::tagForKey(const std::string& key) {
    std::size_t i = 0;
    if (i < key.size() && (key[i] == '+' || key[i] == '-')) ++i;
    // A lone sign or an empty key has no digits. The digits are checked before the conversion
    // because strtoll would stop quietly at a stray character and read "2024-05-01" as 2024.
    if (i == key.size()) return 0;
    for (std::size_t j = i; j < key.size(); ++j)
        if (key[j] < '0' || key[j] > '9') return 0;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good key.
    errno = 0;
    const long long value = std::strtoll(key.c_str(), nullptr, 10);
    if (errno == ERANGE) return 0;
    // The tag is an int; a day yyyyMMdd fits, anything wider is no day.
    if (value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

std::string MemoListTxTableView::lineText(const Memo& memo) {
    const std::string source = memo.title().empty() ? memo.content() : memo.title();
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // A CR LF pair counts as one break: "a\r\nb" becomes "a b" with one blank.
        if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::shared_ptr<ui::Label> MemoListTxTableView::lineLabel(const Memo& memo) {
    auto line = std::make_shared<ui::Label>();
    line->setFont(AppTheme::fontR(12));
    line->setText(lineText(memo));
    line->sizeToFit();
    return line;
}

std::shared_ptr<ui::Label> MemoListTxTableView::detailLabel(const Memo& memo) {
    auto detail = std::make_shared<ui::Label>();
    detail->setFont(AppTheme::fontR(12));
    detail->setNumberOfLines(0);
    detail->setText(memo.content());
    return detail;
}

double MemoListTxTableView::blockHeight(double memoHeight, std::size_t count, double margin) {
    const double n = static_cast<double>(count);
    // Gaps lie only between memos, margins above and below. Two lines of 15 with margin 5 give 30
    // + 5 + 10 = 45.
    return n >= 1 ? memoHeight + (n - 1) * kLineGap + 2 * margin : 0;
}

double MemoListTxTableView::heightFor(double width, double margin, const Memos& memoList, bool type) {
    const double x = 15 + kDotSize + 7;
    double memoHeight = 0;
    std::size_t count = 0;
    for (const auto& memo : memoList) {
        // Null entries are skipped here as in the build; counting one would add a gap that the
        // block does not have.
        if (!memo) continue;
        ++count;
        memoHeight += lineLabel(*memo)->frame().height();
        if (type) memoHeight += detailLabel(*memo)->sizeThatFits({width - x - 15, 0}).height;
    }
    return blockHeight(memoHeight, count, margin);
}

void MemoListTxTableView::build(double width) {
    for (const auto& v : subviews()) v->removeFromSuperview();
    dots.clear();
    memoHeight = 0;
    double y = margin;
    const double x = 15 + kDotSize + 7;
    for (const auto& memo : memoList) {
        if (!memo) continue;
        auto dot = std::make_shared<ui::View>(ui::Rect{15, y + 4, kDotSize, kDotSize});
        dot->layer().cornerRadius = kDotSize / 2;
        dot->setBackgroundColor(PickUpColorView::colorByColorName2(memo->color()));
        // A memo without a colour counts as white, and white dots get a border.
        const bool white = memo->color().empty() || memo->color().find(PickUpColorView::kWhite) != std::string::npos;
        dot->layer().borderWidth = white ? 1 : 0;
        dot->layer().borderColor = AppTheme::active();
        addSubview(dot);
        dots.push_back(dot);

        auto line = lineLabel(*memo);
        line->setTextColor(AppTheme::textLight());
        line->setBackgroundColor(ui::Color::clear());
        line->setFrame({x, y, width - x - 15, line->frame().height()});
        addSubview(line);
        double h = line->frame().height();
        if (type) {
            auto detail = detailLabel(*memo);
            detail->setTextColor(AppTheme::textLight());
            detail->setBackgroundColor(ui::Color::clear());
            const ui::Size fit = detail->sizeThatFits({width - x - 15, 0});
            detail->setFrame({x, line->frame().maxY() + 2, width - x - 15, fit.height});
            addSubview(detail);
            h += fit.height;
        }
        memoHeight += h;
        y += h + kLineGap;
    }
    const double height = blockHeight(memoHeight, dots.size(), margin);
    setFrame({0, 0, width, height});

    // Without memos the height is 0, and the clamp keeps the hairline from starting at -0.5.
    auto hairline = std::make_shared<ui::View>(ui::Rect{0, std::max(0.0, height - 0.5), width, 0.5});
    hairline->setBackgroundColor(AppTheme::BorderMain().withAlpha(0.6));
    addSubview(hairline);
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, height});
    button->setBackgroundColor(ui::Color::clear());
    // Without a delegate the holder of the block takes the tap (the record
    // list's row), so the button lets it through.
    button->setUserInteractionEnabled(!delegate.expired());
    button->addAction([this](ui::Control&) { btnDetailActionWithSender(); },
                      ui::ControlEvents::TouchUpInside);
    addSubview(button);
}

void MemoListTxTableView::btnDetailActionWithSender() {
    if (auto d = delegate.lock()) d->didSelectMemoList();
}

void MemoListTxTableView::layoutSubviews() { setBackgroundColor(AppTheme::base()); }
