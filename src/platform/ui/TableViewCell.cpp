/*
 * Builds table rows and section headers from ordinary views, lays them out and describes them for
 * the dump. Most setters only store state and ask for layout; layoutSubviews then works out the
 * frames from that state and, through placeEditingControls, makes the editing controls when first
 * needed. Selection and highlight take another path: refreshBackground puts the selected
 * background in or takes it out at once. A finished drag on the reorder control climbs the
 * superviews to the table, which moves the row. In the dump, describe puts the built-in parts on
 * the owner's line, while the dumpsSubview overrides keep them from being listed again as
 * children.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TableView.h"

namespace ui {

// The cell's content view; the dump shows it only for views others added.
class CellContentView : public View {
  public:
    // Does not own the cell: the cell holds this view by shared_ptr, so an owning pointer back
    // would be a cycle. While it is null, all subviews are dumped.
    const TableViewCell* cell = nullptr;
    bool dumpsSubview(const View& subview) const override {
        return !cell || !cell->isBuiltInPart(subview);
    }
};

// A header's content view; the dump shows the header's own label on the
// header's line.
class HeaderContentView : public View {
  public:
    // Only compared by address, never dereferenced here.
    const View* label = nullptr;
    bool dumpsSubview(const View& subview) const override { return &subview != label; }
};

namespace {

const Color kDetailGrey = Color::white(0.56);
// Width of both the left control and the reorder control. layoutSubviews reserves it and
// placeEditingControls fills it, so both must use this constant.
constexpr double kEditingControlWidth = 38;

// The red minus (or green plus) before a row being edited.
class EditingControl : public View {
  public:
    // Overwritten by placeEditingControls at each layout. Drawing treats anything but Insert as
    // the minus; with None the control is hidden.
    TableViewCellEditingStyle style = TableViewCellEditingStyle::Delete;
    void draw(Graphics& g) override {
        const Rect b = bounds();
        const double d = 22;
        // Centred: in a 38 by 44 control the circle starts at x = 8, y = 11.
        const Rect circle{(b.width() - d) / 2, (b.height() - d) / 2, d, d};
        const bool insert = style == TableViewCellEditingStyle::Insert;
        g.fillEllipse(circle, insert ? Color::rgba(0.2, 0.78, 0.35) : Color::rgba(1, 0.23, 0.19));
        const Point c{circle.x() + d / 2, circle.y() + d / 2};
        g.strokeLine({c.x - 6, c.y}, {c.x + 6, c.y}, Color::white(), 2.5);
        if (insert) g.strokeLine({c.x, c.y - 6}, {c.x, c.y + 6}, Color::white(), 2.5);
    }
};

// The three grey lines a row is dragged by.
class ReorderControl : public View {
  public:
    void draw(Graphics& g) override {
        const Rect b = bounds();
        // In a 38 by 44 control x is 10 and mid is 22, so the lines lie at y = 17, 22 and 27.
        const double w = 18, x = (b.width() - w) / 2, mid = b.height() / 2;
        for (const double dy : {-5.0, 0.0, 5.0}) {
            g.strokeLine({x, mid + dy}, {x + w, mid + dy}, Color::white(0.6), 2);
        }
    }
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    auto content = std::make_shared<CellContentView>();
    content->cell = this;
    contentView_ = content;
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    textLabel_ = std::make_shared<Label>();
    contentView_->addSubview(textLabel_);
    // The Default style leaves detailTextLabel_ null, so code shared by the styles has to test it
    // before use.
    if (style_ != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setTextColor(kDetailGrey);
        switch (style_) {
            case TableViewCellStyle::Value1:
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            case TableViewCellStyle::Value2:
                textLabel_->setFont(Font::boldSystemFont(12));
                textLabel_->setTextAlignment(TextAlignment::Right);
                detailTextLabel_->setFont(Font::systemFont(15));
                break;
            // Only Subtitle gets here, as Default was ruled out above.
            default:
                detailTextLabel_->setFont(Font::systemFont(12));
                break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

// Makes no view; the type changes the width that accessoryWidth reserves and the field that
// describe writes.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view is removed only if it is still this cell's child; if it has since been moved to
    // another parent, it must stay there. Passing null brings the accessory type back into force.
    if (accessoryView_ && accessoryView_->superview().get() == this) {
        accessoryView_->removeFromSuperview();
    }
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    refreshBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    refreshBackground();
}

void TableViewCell::setEditing(bool editing, bool /*animated*/) {
    editing_ = editing;
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    editingStyle_ = style;
    setNeedsLayout();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    showsReorderControl_ = shows;
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    // Index 0 keeps it behind the other subviews, including a selected background already showing.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Makes the grey default on first use, so the result is never null and even a plain read can
// create the view.
std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>();
        selectedBackgroundView_->setBackgroundColor(Color::white(0.85));
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = std::move(view);
    // Puts the new view in at once if the cell is selected or highlighted. After null, the next
    // need for a background makes the grey default again.
    refreshBackground();
}

void TableViewCell::refreshBackground() {
    // Either flag is enough, so ending a highlight leaves the background in place on a cell that
    // is still selected.
    const bool show =
        (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show) {
        auto v = selectedBackgroundView();
        // Above the plain background, below the content.
        insertSubviewBelowSubview(v, contentView_);
        // Sized here because selecting asks for no layout; later size changes are followed in
        // layoutSubviews.
        v->setFrame(bounds());
    } else if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
        // Only taken out of the view tree; the field keeps the view for the next selection.
        selectedBackgroundView_->removeFromSuperview();
    }
}

double TableViewCell::accessoryWidth() const {
    // The margin is the gap to the cell's right edge, where layoutSubviews places the view: a
    // 50-point view reserves 65.
    if (accessoryView_) return accessoryView_->frame().width() + kMargin;
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None:
            return 0;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return 68;
        default:
            return 34;
    }
}

// A drag by the reorder control ends over the row it moves to.
void TableViewCell::dropDraggedRow(GestureRecognizer& pan) {
    // The table may be any number of levels up, so the walk goes on to the nearest one. With no
    // table above, the drop does nothing.
    for (auto v = superview(); v; v = v->superview()) {
        auto table = std::dynamic_pointer_cast<TableView>(v);
        if (!table) continue;
        // The row's index is looked up at the drop, not remembered from the start of the drag, so
        // it matches the table's present state.
        const auto from = table->indexPathForCell(*this);
        const auto to = table->indexPathForRowAtPoint(pan.locationInView(table.get()));
        // A drop where either lookup finds no row is ignored. Equal paths are still passed on to
        // the table.
        if (from && to) table->moveRowByDragging(*from, *to);
        return;
    }
}

bool TableViewCell::editingControlContains(Point point) const {
    // The control is a direct child, so its frame is already in the cell's coordinates. It has
    // user interaction turned off, hence this test by geometry; before the first editing it does
    // not exist and the answer is false.
    return editingControl_ && !editingControl_->isHidden() &&
           editingControl_->frame().contains(point);
}

// The controls are made on the first editing and sit above the backgrounds.
void TableViewCell::placeEditingControls() {
    const Rect b = bounds();
    // These two conditions are repeated in layoutSubviews, which reserves the space for the
    // controls. Change both places together, or the controls will overlap the content or leave a
    // gap.
    const bool controlLeft = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    const bool reorder = editing_ && showsReorderControl_;
    if (controlLeft && !editingControl_) {
        editingControl_ = std::make_shared<EditingControl>();
        editingControl_->setUserInteractionEnabled(false);
        addSubview(editingControl_);
    }
    if (editingControl_) {
        // The cast holds because editingControl_ is only ever assigned an EditingControl, just
        // above.
        static_cast<EditingControl&>(*editingControl_).style = editingStyle_;
        editingControl_->setHidden(!controlLeft);
        editingControl_->setFrame({0, 0, kEditingControlWidth, b.height()});
        // The style is a plain field, so changing it from Delete to Insert asks for no redraw by
        // itself.
        editingControl_->setNeedsDisplay();
    }
    if (reorder && !reorderControl_) {
        reorderControl_ = std::make_shared<ReorderControl>();
        // The cell owns the control, which owns the recognizer and its closure; a strong capture
        // would keep the cell alive for good. weak_from_this gives an empty pointer inside a
        // constructor, so this could not be set up there.
        std::weak_ptr<View> weakCell = weak_from_this();
        reorderControl_->addGestureRecognizer(
            std::make_shared<PanGestureRecognizer>([weakCell](GestureRecognizer& pan) {
                // Nothing happens during the drag; only its end moves the row.
                if (pan.state() != GestureRecognizerState::Ended) return;
                auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
                if (cell) cell->dropDraggedRow(pan);
            }));
        addSubview(reorderControl_);
    }
    if (reorderControl_) {
        reorderControl_->setHidden(!reorder);
        reorderControl_->setFrame(
            {b.width() - kEditingControlWidth, 0, kEditingControlWidth, b.height()});
    }
}

void TableViewCell::layoutSubviews() {
    // Runs first, as it may add subviews; the frames below then leave room for them.
    placeEditingControls();
    const Rect b = bounds();
    const bool controlLeft = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    const bool reorder = editing_ && showsReorderControl_;
    const double left = controlLeft ? kEditingControlWidth : 0;
    // While editing, the accessory gives up its width and a custom view is hidden below.
    const double accessory = editing_ ? 0 : accessoryWidth();
    const double right = (reorder ? kEditingControlWidth : 0) + accessory;
    // In a 320-point cell, a disclosure indicator leaves 286 points; editing with both controls
    // leaves 320 - 38 - 38 = 244. The max keeps a very narrow cell from getting a negative width.
    contentView_->setFrame({left, 0, std::max(0.0, b.width() - left - right), b.height()});
    if (backgroundView_) backgroundView_->setFrame(b);
    // Reads the field, not the getter, so that layout does not create a default background for a
    // cell never selected.
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (accessoryView_) {
        const Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            {b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
        accessoryView_->setHidden(editing_);
    }

    // From here on coordinates are the content view's, so its frame must be set before this.
    const double w = contentView_->bounds().width();
    const double h = b.height();
    // Left edge of the next item. A 29-point-wide image moves it from 15 to 59; without an image
    // the texts start at 15.
    double x = kMargin;
    if (imageView_->image()) {
        const Size s = imageView_->sizeThatFits({});
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + kMargin;
    } else {
        imageView_->setFrame({});
    }
    const double textRight = w - kMargin;
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame({x, 0, std::max(0.0, textRight - x), h});
            break;
        case TableViewCellStyle::Value1: {
            const Size d = detailTextLabel_->sizeThatFits({});
            // The detail is served first and the text gets the rest. With x = 15, textRight = 305
            // and a 60-point detail, the detail starts at 245 and the text is 305 - 60 - 8 - 15 =
            // 222 wide. A detail too long for the row takes all the space and leaves the text
            // none.
            const double dw = std::min(d.width, std::max(0.0, textRight - x));
            detailTextLabel_->setFrame({textRight - dw, 0, dw, h});
            const double gap = dw > 0 ? 8 : 0;
            textLabel_->setFrame({x, 0, std::max(0.0, textRight - dw - gap - x), h});
            break;
        }
        case TableViewCellStyle::Value2:
            textLabel_->setFrame({x, 0, 67, h});
            // The 73 is the 67-point text column plus the 6-point gap; keep the three numbers in
            // step.
            detailTextLabel_->setFrame({x + 67 + 6, 0, std::max(0.0, textRight - x - 73), h});
            break;
        case TableViewCellStyle::Subtitle: {
            const double th = textLabel_->font().lineHeight();
            // An empty detail counts as no height, which centres the text alone. With line heights
            // 20 and 14 in a 44-point cell, top is 5 and the detail starts at 25.
            const double dh =
                detailTextLabel_->text().empty() ? 0 : detailTextLabel_->font().lineHeight();
            const double top = (h - th - dh) / 2;
            const double width = std::max(0.0, textRight - x);
            textLabel_->setFrame({x, top, width, th});
            detailTextLabel_->setFrame({x, top + th, width, dh});
            break;
        }
    }
}

bool TableViewCell::isBuiltInPart(const View& view) const {
    // Compares addresses, so parts not yet made, being null, match nothing. The accessory view is
    // left out on purpose of the list: the dump shows it as a child.
    return &view == textLabel_.get() || &view == detailTextLabel_.get() ||
           &view == imageView_.get() || &view == contentView_.get() ||
           &view == backgroundView_.get() || &view == selectedBackgroundView_.get() ||
           &view == editingControl_.get() || &view == reorderControl_.get();
}

void TableViewCell::describe(std::vector<std::string>& fields) const {
    if (!textLabel_->text().empty()) {
        fields.push_back("text=" +
                         quoteForDump(textLabel_->text(), textLabel_->font().isIconFont()));
    }
    if (detailTextLabel_ && !detailTextLabel_->text().empty()) {
        fields.push_back("detail=" + quoteForDump(detailTextLabel_->text(),
                                                  detailTextLabel_->font().isIconFont()));
    }
    if (auto img = imageView_->image()) {
        // An image without a name still shows up, as a question mark.
        fields.push_back("image=" + (img->name().empty() ? "?" : img->name()));
    }
    // A custom view replaces the type, so the type is not reported beside it.
    if (!accessoryView_) {
        switch (accessoryType_) {
            case TableViewCellAccessoryType::DisclosureIndicator:
                fields.push_back("accessory=disclosure");
                break;
            case TableViewCellAccessoryType::DetailDisclosureButton:
                fields.push_back("accessory=detailDisclosure");
                break;
            case TableViewCellAccessoryType::Checkmark:
                fields.push_back("accessory=checkmark");
                break;
            case TableViewCellAccessoryType::DetailButton:
                fields.push_back("accessory=detail");
                break;
            case TableViewCellAccessoryType::None:
                break;
        }
    }
    if (selected_) fields.push_back("selected");
    if (highlighted_) fields.push_back("highlighted");
    if (editing_) fields.push_back("editing");
}

bool TableViewCell::dumpsSubview(const View& subview) const {
    // The content view is worth its own entry only if it holds a visible view that others added;
    // CellContentView then filters the built-in parts out of that entry.
    if (&subview == contentView_.get()) {
        for (const auto& sub : contentView_->subviews()) {
            if (sub->isVisible() && !isBuiltInPart(*sub)) return true;
        }
        return false;
    }
    return !isBuiltInPart(subview);
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
    auto content = std::make_shared<HeaderContentView>();
    contentView_ = content;
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::boldSystemFont(15));
    // Must follow the label's creation, as the content view recognises the label by this address.
    // The typed local is needed because contentView_ is a plain View pointer.
    content->label = textLabel_.get();
    contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    // Equal margins on both sides: a 320-point header gives the label 290 points, and one narrower
    // than 30 gives it zero.
    textLabel_->setFrame({TableViewCell::kMargin, 0,
                          std::max(0.0, b.width() - 2 * TableViewCell::kMargin), b.height()});
}

void TableViewHeaderFooterView::describe(std::vector<std::string>& fields) const {
    if (!textLabel_->text().empty()) fields.push_back("text=" + quoteForDump(textLabel_->text()));
}

bool TableViewHeaderFooterView::dumpsSubview(const View& subview) const {
    // Same rule as for cells, with the label as the only built-in part inside; views added
    // straight to the header are listed as they are.
    if (&subview == contentView_.get()) {
        for (const auto& sub : contentView_->subviews()) {
            if (sub->isVisible() && sub != textLabel_) return true;
        }
        return false;
    }
    return true;
}

}  // namespace ui
