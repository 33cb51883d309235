#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/TableViewCell.h"

class Memo;

// One memo of the memo list: pin mark, title and body with tappable web
// addresses on a rounded panel in the memo's colour.
class MemoCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "Cell";
    using LinkTap = std::function<void(const std::string& url)>;

    MemoCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the cell; a link tap goes to `onLink` with the address to open.
    void fill(const Memo& memo, LinkTap onLink);
    // The row height the texts need in a list of that width.
    static double rowHeight(const Memo& memo, double listWidth);

    std::shared_ptr<ui::View> bgView, roundBgView;
    std::shared_ptr<ui::Button> imageViewPinned;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::LinkLabel> summaryLabel;
    std::string summaryText;

    void layoutSubviews() override;
    std::string className() const override { return "MemoCell"; }

  private:
    LinkTap onLink_;
};
