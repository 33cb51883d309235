#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class Memo;

class MemoListTxTableViewProtocol {
  public:
    virtual ~MemoListTxTableViewProtocol() = default;
    virtual void didSelectMemoList() = 0;
};

// The memos of one day as a compact block inside record lists: a coloured
// dot and one line per memo, and a hairline at the bottom. It sizes itself
// when made; a tap anywhere on it goes to the delegate as one event. Its
// tag is the day it stands for (the key read as a whole number).
class MemoListTxTableView : public ui::View {
  public:
    using Memos = std::vector<std::shared_ptr<Memo>>;
    static constexpr double kLineGap = 5;
    static constexpr double kDotSize = 6;

    // Builds the content and takes the given width and the content's height
    // (0 without memos).
    static std::shared_ptr<MemoListTxTableView> initWithFrame(
        const ui::Rect& frame, const std::string& key, double margin, Memos memoList, bool type,
        std::weak_ptr<MemoListTxTableViewProtocol> delegate);

    // The key as the tag: an optional sign and digits within 64 bits, else 0.
    static int tagForKey(const std::string& key);
    // A memo's line: its title, else its body, with every line break a blank.
    static std::string lineText(const Memo& memo);
    // The height `initWithFrame` gives the block, measured without building
    // it (a list asks this for every memo day on each reload).
    static double heightFor(double width, double margin, const Memos& memoList, bool type);

    void btnDetailActionWithSender();
    void btnBaseActionWithSender() {}

    std::weak_ptr<MemoListTxTableViewProtocol> delegate;
    double memoHeight = 0;
    double margin = 5;
    bool type = false;
    Memos memoList;
    // The dots, in memo order (tests read their colours and borders).
    std::vector<std::shared_ptr<ui::View>> dots;

    void layoutSubviews() override;
    std::string className() const override { return "MemoListTxTableView"; }

  private:
    void build(double width);
    // One memo's line and, with `type`, its body, as the block sizes them.
    static std::shared_ptr<ui::Label> lineLabel(const Memo& memo);
    static std::shared_ptr<ui::Label> detailLabel(const Memo& memo);
    // The block's height from the memos' summed heights.
    static double blockHeight(double memoHeight, std::size_t count, double margin);
};
