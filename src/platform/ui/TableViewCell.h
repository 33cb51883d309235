#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class GestureRecognizer;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table. Custom content goes into contentView; the built-in
// image view and labels sit there too. Layout: the content view spans the
// cell less 38 points on the left while editing with a delete or insert
// control, less 38 on the right while editing with a reorder control, and
// less the accessory (34 points for the standard ones, 68 for the detail
// disclosure button, a custom view's width plus 15). Inside it, 15-point
// margins: the image (at its own size, centred vertically), then the texts:
// Default one label; Value1 the detail (grey) at the right end; Value2 a
// 67-point right-aligned text (12, bold) before the detail; Subtitle the
// detail (12) under the text, the pair centred vertically.
class TableViewCell : public View {
  public:
    static constexpr double kMargin = 15;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the table hands the cell out again.
    virtual void prepareForReuse() {}

    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }
    // Null for the Default style.
    std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Takes the place of the accessory type.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // The control shown while editing; set by the table.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    void setEditingStyle(TableViewCellEditingStyle style);
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows);

    // Behind the content; the selected one shows while selected or
    // highlighted (unless the selection style is None).
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset) { separatorInset_ = inset; }

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;
    // Whether the view is one of the cell's own parts (labels, image, content
    // view, backgrounds), which the dump shows on the cell's line.
    bool isBuiltInPart(const View& view) const;
    // Whether a point of the cell lies on the delete or insert control shown
    // while editing.
    bool editingControlContains(Point point) const;

  private:
    void refreshBackground();
    void placeEditingControls();
    void dropDraggedRow(GestureRecognizer& pan);
    double accessoryWidth() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    bool showsReorderControl_ = false;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> editingControl_;
    std::shared_ptr<View> reorderControl_;
    EdgeInsets separatorInset_{0, kMargin, 0, 0};
};

// A section's header or footer: a text label in a content view, with 15-point
// margins (grey, 13 points in a grouped table's headers, else bold 15).
class TableViewHeaderFooterView : public View {
  public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    std::shared_ptr<View> contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;
    bool dumpsSubview(const View& subview) const override;

  private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

}  // namespace ui
