#pragma once

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

// A row of a section.
struct IndexPath {
    int section = 0;
    int row = 0;

    auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Accepted for the phone's calls; rows change without animation here.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// What a table shows. Only the row count and the cells are required.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // A cell for the row, usually from dequeueReusableCell.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& /*tableView*/,
                                                               int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& /*tableView*/,
                                                               int /*section*/) {
        return std::nullopt;
    }
    virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, IndexPath /*indexPath*/) {
        return true;
    }
    // Rows that can be moved show a reorder control while editing; a data
    // source that moves rows says so here.
    virtual bool canMoveRowAtIndexPath(TableView& /*tableView*/, IndexPath /*indexPath*/) {
        return false;
    }
    // A swipe's delete, or an editing control's delete or insert. The data
    // source changes its data and tells the table (deleteRows…).
    virtual void commitEditingStyle(TableView& /*tableView*/, TableViewCellEditingStyle /*style*/,
                                    IndexPath /*indexPath*/) {}
    // A person moved a row in editing mode; the table has already moved it.
    virtual void moveRowAtIndexPath(TableView& /*tableView*/, IndexPath /*from*/,
                                    IndexPath /*to*/) {}
};

// How a table looks and what it does with a person's touches. A value left
// empty (the defaults) means the table's own setting.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& /*tableView*/,
                                                          IndexPath /*indexPath*/) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& /*tableView*/,
                                                           int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView& /*tableView*/,
                                                           int /*section*/) {
        return std::nullopt;
    }
    // A header view shows only in a header with a height.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/,
                                                         int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*tableView*/,
                                                         int /*section*/) {
        return nullptr;
    }
    virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/,
                                 IndexPath /*indexPath*/) {}
    // The row a tap selects (another one, or none).
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/,
                                                              IndexPath indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, IndexPath /*indexPath*/) {}
    virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, IndexPath /*indexPath*/) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& /*tableView*/,
                                                                    IndexPath /*indexPath*/) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView& /*tableView*/,
                                                               IndexPath /*from*/,
                                                               IndexPath proposed) {
        return proposed;
    }
};

// A scrolling list of sections of rows, each section with an optional header
// and footer, between an optional table header view and footer view.
//
// Cells are made lazily: reloadData only marks the table; the next layout
// pass (or a query such as visibleCells or rectForRowAtIndexPath) reads the
// counts and heights and asks for the cells of the rows on screen only.
// Cells that scroll away go back to a pool by reuse identifier.
//
// Heights: heightForRowAtIndexPath, else rowHeight. They are read once per
// reload and kept. With estimatedRowHeight above 0 the delegate is asked
// only for rows that come on screen; the others count with the estimate.
// Header and footer heights: the delegate's, else sectionHeaderHeight /
// sectionFooterHeight, else (automatic) 28 with a title in a plain table
// and 38 in a grouped one; without a title 18 in a grouped table and 0 in a
// plain one. A plain table's headers stay at the top while their section
// scrolls under them.
//
// Changes (insert, delete, reload, move of rows and sections) apply at once,
// without animation, and read the data source again; a data source whose
// new counts do not match the change is reloaded whole, with a warning.
// Between beginUpdates and endUpdates changes are gathered: deletions and
// reloads name rows as they were before, insertions as they are after.
//
// Selection, editing and moves by a person go through tapRowAtIndexPath,
// swipeToDeleteRowAtIndexPath, tapEditingControlAtIndexPath and
// moveRowByDragging; each works on rows on screen only.
class TableView : public ScrollView {
  public:
    static constexpr double kAutomaticDimension = -1;
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseId)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseId)>;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    // Kept for callers; headers and footers here are measured as above.
    double estimatedSectionHeaderHeight() const { return estimatedHeader_; }
    void setEstimatedSectionHeaderHeight(double height) { estimatedHeader_ = height; }
    double estimatedSectionFooterHeight() const { return estimatedFooter_; }
    void setEstimatedSectionFooterHeight(double height) { estimatedFooter_ = height; }

    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Settings kept for callers; separators are not drawn and cells are laid
    // out with fixed margins.
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    std::optional<Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset) { separatorInset_ = inset; }
    bool cellLayoutMarginsFollowReadableWidth() const { return readableWidth_; }
    void setCellLayoutMarginsFollowReadableWidth(bool follows) { readableWidth_ = follows; }
    bool insetsContentViewsToSafeArea() const { return insetsToSafeArea_; }
    void setInsetsContentViewsToSafeArea(bool insets) { insetsToSafeArea_ = insets; }

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) {
        allowsMultipleDuringEditing_ = allows;
    }

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Cells by reuse identifier.
    void registerCellFactory(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerCellFactory(reuseIdentifier, [](const std::string& id) {
            return std::make_shared<Cell>(TableViewCellStyle::Default, id);
        });
    }
    // A cell from the pool (prepareForReuse called), else a new one from the
    // registered factory, else null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // The same, but never null: without a factory a Default cell is made
    // (with a warning).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                       IndexPath indexPath);
    void registerHeaderFooterFactory(const std::string& reuseIdentifier,
                                     HeaderFooterFactory factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(
        const std::string& reuseIdentifier);

    // Data.
    virtual void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadSections(const std::set<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::None);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void insertSections(const std::set<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::None);
    void deleteSections(const std::set<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::None);
    void moveRowAtIndexPath(IndexPath from, IndexPath to);
    void beginUpdates();
    // Applies the gathered changes; outside a batch it re-reads the heights.
    void endUpdates();

    // Geometry (read from the data source first when needed).
    int numberOfSections();
    int numberOfRowsInSection(int section);
    // In the table's (content) coordinates; a zero rectangle for a row that
    // does not exist.
    Rect rectForRowAtIndexPath(IndexPath indexPath);
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);

    // What is on screen (made first when needed), in row order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row on screen, else null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    // Top: the row's top at the top of the visible area (inside the
    // insets); Middle: centred; Bottom: its bottom at the bottom; None: the
    // least move that shows it. The offset stays inside the limits.
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position,
                                bool animated);

    // Selection by code: no delegate calls.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // A person's actions on rows on screen; false when nothing happened.
    // Tap: willSelect, then (single selection) didDeselect of the old row,
    // then didSelect; with multiple selection a tap on a selected row
    // deselects it.
    bool tapRowAtIndexPath(IndexPath indexPath);
    // Outside editing mode: canEdit and a Delete editing style, then
    // commitEditingStyle(Delete).
    bool swipeToDeleteRowAtIndexPath(IndexPath indexPath);
    // In editing mode: the row's delete or insert control.
    bool tapEditingControlAtIndexPath(IndexPath indexPath);
    // In editing mode: canMove, the delegate's target, the data source's
    // moveRowAtIndexPath, then the table moves the row (keeping its cell).
    bool moveRowByDragging(IndexPath from, IndexPath to);

    void layoutSubviews() override;
    void describe(std::vector<std::string>& fields) const override;

  protected:
    void contentOffsetDidChange() override;

  private:
    class Heights;
    struct Update;

    void ensureGeometry();
    void invalidateGeometry();
    double measureRow(IndexPath path);
    double headerHeight(int section);
    double footerHeight(int section);
    size_t flatIndex(IndexPath path) const;
    size_t headerIndex(int section) const { return sectionStart_[static_cast<size_t>(section)]; }
    size_t footerIndex(int section) const;
    bool validPath(IndexPath path) const;
    double contentTop() const;
    void updateContentSize();
    void tile();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void dropAllCells();
    void placeHeaderFooter(int section, bool header, double top, double bottom,
                           std::map<int, std::shared_ptr<View>>& shown,
                           std::map<int, std::shared_ptr<View>>& old);
    void applyUpdate(const Update& update);
    void queueUpdate(Update update);
    void configure(TableViewCell& cell, IndexPath path);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = kAutomaticDimension;
    double sectionFooterHeight_ = kAutomaticDimension;
    double estimatedHeader_ = 0;
    double estimatedFooter_ = 0;
    // Puts the view in the slot, taking the old one out of this table.
    void replaceOwnedView(std::shared_ptr<View>& slot, std::shared_ptr<View> view, bool atBack);

    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor_;
    EdgeInsets separatorInset_{0, TableViewCell::kMargin, 0, 0};
    bool readableWidth_ = false;
    bool insetsToSafeArea_ = true;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleDuringEditing_ = false;
    bool editing_ = false;

    // Geometry: one flat list of items, per section its header, its rows and
    // its footer, with their heights summed in a Fenwick tree.
    bool geometryDirty_ = true;
    std::vector<int> rows_;
    std::vector<size_t> sectionStart_;
    std::unique_ptr<Heights> heights_;
    std::vector<bool> measured_;

    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerPool_;
    std::map<std::string, HeaderFooterFactory> headerFactories_;
    std::set<IndexPath> selected_;
    bool tiling_ = false;
    int batchDepth_ = 0;
    std::unique_ptr<Update> batch_;
};

}  // namespace ui
