/*
 * Shows a data source's sections as a scrolling list and keeps cells only for the rows in view.
 * Headers, rows and footers form one flat sequence of heights, whose running sums turn an index
 * into a position and back. ensureGeometry() rebuilds that sequence when it is marked dirty, and
 * tile() then matches cells and headers to the visible bounds. Announced changes go through an
 * Update that maps old paths to new ones, so surviving cells and selections move along. The data
 * source must already hold the new data when a change is applied.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"

namespace ui {

// Item heights summed in a Fenwick tree, so that a row's top and the row at
// a point cost O(log n) however many rows there are, and a measured
// estimate updates in O(log n) too.
class TableView::Heights {
  public:
    // values_ is declared before tree_, so it is already filled when tree_ takes its size from it.
    // tree_ is one longer because its nodes count from 1.
    explicit Heights(std::vector<double> values)
        : values_(std::move(values)), tree_(values_.size() + 1, 0) {
        const size_t n = values_.size();
        for (size_t i = 0; i < n; ++i) tree_[i + 1] += values_[i];
        // Each node passes its sum to its parent once, which builds the tree in linear time. i &
        // (~i + 1) is the lowest set bit: for i = 6 it is 2, so node 6 adds itself to node 8.
        for (size_t i = 1; i <= n; ++i) {
            const size_t j = i + (i & (~i + 1));
            if (j <= n) tree_[j] += tree_[i];
        }
        for (double v : values_) total_ += v;
        // Ends as the largest power of two not above the item count, where find() starts its
        // descent; 11 items give 8.
        step_ = 1;
        while (step_ * 2 <= n) step_ *= 2;
    }

    size_t size() const { return values_.size(); }
    double at(size_t i) const { return values_[i]; }
    double total() const { return total_; }

    void set(size_t i, double v) {
        const double delta = v - values_[i];
        values_[i] = v;
        total_ += delta;
        // Adds the difference to the nodes whose range covers the item. For i = 4 among 11 items
        // these are nodes 5, 6 and 8.
        for (size_t j = i + 1; j < tree_.size(); j += j & (~j + 1)) tree_[j] += delta;
    }

    // Sum of the items before i.
    double prefix(size_t i) const {
        double sum = 0;
        // Clears the lowest set bit each round, so prefix(6) adds nodes 6 and 4. An index past the
        // end gives the sum of all items.
        for (size_t j = std::min(i, values_.size()); j > 0; j -= j & (~j + 1)) sum += tree_[j];
        return sum;
    }

    // The item that holds y: the number of items that end at or before it.
    size_t find(double y) const {
        size_t pos = 0;
        const size_t n = values_.size();
        // Jumps ahead in halving steps while the sum passed is not above y, so a y on a boundary
        // belongs to the item below it. With heights 28, 44, 44 and y = 72 the step of 2 is taken,
        // the step of 1 is not, and the result is item 2. A y at or past the total gives the item
        // count.
        for (size_t step = n == 0 ? 0 : step_; step > 0; step /= 2) {
            const size_t next = pos + step;
            if (next <= n && tree_[next] <= y) {
                pos = next;
                y -= tree_[next];
            }
        }
        return pos;
    }

  private:
    std::vector<double> values_;
    std::vector<double> tree_;
    double total_ = 0;
    size_t step_ = 1;
};

// A change of rows and sections: deletions and reloads in the old
// numbering, insertions in the new one.
struct TableView::Update {
    std::set<int> deletedSections;
    std::set<int> insertedSections;
    std::set<IndexPath> deletedRows;
    std::set<IndexPath> insertedRows;
    std::set<IndexPath> reloadedRows;
    std::set<int> reloadedSections;
    std::map<IndexPath, IndexPath> moved;

    // Joins the sets without renumbering, so the order of calls inside a batch does not matter and
    // a path given twice counts once.
    void merge(const Update& o) {
        deletedSections.insert(o.deletedSections.begin(), o.deletedSections.end());
        insertedSections.insert(o.insertedSections.begin(), o.insertedSections.end());
        deletedRows.insert(o.deletedRows.begin(), o.deletedRows.end());
        insertedRows.insert(o.insertedRows.begin(), o.insertedRows.end());
        reloadedRows.insert(o.reloadedRows.begin(), o.reloadedRows.end());
        reloadedSections.insert(o.reloadedSections.begin(), o.reloadedSections.end());
        moved.insert(o.moved.begin(), o.moved.end());
    }

    // Gives the new number of an old section, or nothing when it was deleted. With section 1
    // deleted and section 0 inserted, old section 2 drops to 1 and then rises to 2.
    std::optional<int> section(int old) const {
        if (deletedSections.count(old)) return std::nullopt;
        int s = old - static_cast<int>(
                          std::distance(deletedSections.begin(), deletedSections.lower_bound(old)));
        // The set runs in ascending order, which this needs: an insertion is compared with a
        // number already shifted by the ones before it.
        for (int inserted : insertedSections) {
            if (inserted <= s) ++s;
        }
        return s;
    }

    std::optional<IndexPath> row(IndexPath old) const {
        // A moved row is also listed in deletedRows, so the move must be looked up first or the
        // row would be taken for deleted.
        if (auto it = moved.find(old); it != moved.end()) return it->second;
        auto s = section(old.section);
        if (!s || deletedRows.count(old)) return std::nullopt;
        int r = old.row;
        // Deletions are matched in the old section, insertions in the new one. Deleting row 0 and
        // inserting rows 1 and 2 takes old row 2 to 1, then to 2, then to 3.
        for (const IndexPath& d : deletedRows) {
            if (d.section == old.section && d.row < old.row) --r;
        }
        for (const IndexPath& i : insertedRows) {
            if (i.section == *s && i.row <= r) ++r;
        }
        return IndexPath{*s, r};
    }
};

namespace {

// Negative, infinite and NaN heights become 0, because find() relies on running sums that do not
// decrease.
double sane(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(0.949, 0.949, 0.969)
                                                        : Color::white());
}

// Defined here because Heights and Update are complete types at this point, which deleting them
// through a std::unique_ptr needs.
TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The base class gets the same object under its own delegate type. lock() yields null for an
    // expired delegate, which leaves the base without one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    invalidateGeometry();
}

void TableView::setRowHeight(double height) {
    // A negative height is kept as it is; measureRow() turns it into 44.
    rowHeight_ = std::isfinite(height) ? height : 44;
    invalidateGeometry();
}

void TableView::setEstimatedRowHeight(double height) {
    estimatedRowHeight_ = sane(height);
    invalidateGeometry();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = std::isfinite(height) ? height : kAutomaticDimension;
    invalidateGeometry();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = std::isfinite(height) ? height : kAutomaticDimension;
    invalidateGeometry();
}

void TableView::replaceOwnedView(std::shared_ptr<View>& slot, std::shared_ptr<View> view,
                                 bool atBack) {
    // The former view is taken out only if it is still in this table, since it may have been given
    // another parent meanwhile. A null view just empties the slot.
    if (slot && slot->superview().get() == this) slot->removeFromSuperview();
    slot = std::move(view);
    if (!slot) return;
    if (atBack) {
        insertSubview(slot, 0);
    } else {
        addSubview(slot);
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    replaceOwnedView(tableHeaderView_, std::move(view), false);
    updateContentSize();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    replaceOwnedView(tableFooterView_, std::move(view), false);
    updateContentSize();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    replaceOwnedView(backgroundView_, std::move(view), true);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool /*animated*/) {
    if (editing_ == editing) return;
    editing_ = editing;
    // Cells on screen are switched in place; cells that appear later are configured by tile().
    for (const auto& [path, cell] : visible_) configure(*cell, path);
    setNeedsLayout();
}

// Cells and pools.

void TableView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory) {
    // A new registration replaces the old one, but cells already in the pool are still handed out
    // first.
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    // The cell put back last is handed out first. prepareForReuse() is called here for pooled
    // cells only, not for ones fresh from the factory.
    if (auto it = pool_.find(reuseIdentifier); it != pool_.end() && !it->second.empty()) {
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto it = factories_.find(reuseIdentifier); it != factories_.end() && it->second) {
        return it->second(reuseIdentifier);
    }
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                              IndexPath) {
    // Unlike the overload without a path, this one falls back to a plain cell instead of returning
    // null.
    if (auto cell = dequeueReusableCell(reuseIdentifier)) return cell;
    fnd::Log::warning("ui", "no cell registered for reuse identifier " + reuseIdentifier);
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

void TableView::registerHeaderFooterFactory(const std::string& reuseIdentifier,
                                            HeaderFooterFactory factory) {
    headerFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier) {
    // Works as for cells: the pool first, then the factory, then null.
    if (auto it = headerPool_.find(reuseIdentifier);
        it != headerPool_.end() && !it->second.empty()) {
        auto view = it->second.back();
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    if (auto it = headerFactories_.find(reuseIdentifier);
        it != headerFactories_.end() && it->second) {
        return it->second(reuseIdentifier);
    }
    return nullptr;
}

// Selection and highlight are cleared so that they do not show on the next row that takes the
// cell. A cell without a reuse identifier is not pooled, as no dequeue could ask for it by name.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::dropAllCells() {
    for (const auto& [path, cell] : visible_) recycle(cell);
    visible_.clear();
    // Headers and footers with a reuse identifier go to their own pool; other views are only taken
    // out of the table.
    auto dropViews = [this](std::map<int, std::shared_ptr<View>>& views) {
        for (const auto& [section, view] : views) {
            if (view->superview().get() == this) view->removeFromSuperview();
            if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
                hf && !hf->reuseIdentifier().empty()) {
                headerPool_[hf->reuseIdentifier()].push_back(hf);
            }
        }
        views.clear();
    };
    dropViews(headers_);
    dropViews(footers_);
}

// Geometry.

void TableView::invalidateGeometry() {
    geometryDirty_ = true;
    setNeedsLayout();
}

// The delegate's answer comes first, then rowHeight_, where a negative value stands for 44.
double TableView::measureRow(IndexPath path) {
    std::optional<double> h;
    if (auto d = tableDelegate_.lock()) h = d->heightForRowAtIndexPath(*this, path);
    if (!h) h = rowHeight_ < 0 ? 44 : rowHeight_;
    return sane(*h);
}

// Asks the delegate, then the fixed height, then the title. A title takes 38 in a grouped table
// and 28 in a plain one; without a title a grouped table still leaves a gap of 18.
double TableView::headerHeight(int section) {
    if (auto d = tableDelegate_.lock()) {
        if (auto h = d->heightForHeaderInSection(*this, section)) return sane(*h);
    }
    if (sectionHeaderHeight_ >= 0) return sectionHeaderHeight_;
    auto ds = dataSource_.lock();
    const auto title = ds ? ds->titleForHeaderInSection(*this, section) : std::nullopt;
    const bool grouped = style_ == TableViewStyle::Grouped;
    if (title && !title->empty()) return grouped ? 38 : 28;
    return grouped ? 18 : 0;
}

double TableView::footerHeight(int section) {
    if (auto d = tableDelegate_.lock()) {
        if (auto h = d->heightForFooterInSection(*this, section)) return sane(*h);
    }
    if (sectionFooterHeight_ >= 0) return sectionFooterHeight_;
    auto ds = dataSource_.lock();
    const auto title = ds ? ds->titleForFooterInSection(*this, section) : std::nullopt;
    const bool grouped = style_ == TableViewStyle::Grouped;
    if (title && !title->empty()) return grouped ? 38 : 28;
    return grouped ? 18 : 0;
}

void TableView::ensureGeometry() {
    if (!geometryDirty_) return;
    // Cleared before the callbacks, so that one which comes back here, for example through
    // numberOfSections(), returns at once instead of recursing.
    geometryDirty_ = false;
    auto self = shared_from_this();
    auto ds = dataSource_.lock();
    const int sections = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    rows_.assign(static_cast<size_t>(sections), 0);
    sectionStart_.assign(static_cast<size_t>(sections), 0);
    size_t n = 0;
    for (int s = 0; s < sections; ++s) {
        // A negative count from the data source is taken as 0, which keeps the slot arithmetic
        // below valid.
        rows_[s] = std::max(0, ds->numberOfRowsInSection(*this, s));
        sectionStart_[s] = n;
        // Each section takes its rows plus two slots, for header and footer. Row counts of 2, 0
        // and 3 give starts of 0, 4 and 6, and 11 slots in all.
        n += static_cast<size_t>(rows_[s]) + 2;
    }
    // Without a delegate the rows share one fixed height, so there is nothing to estimate.
    // measured_ then stays empty, which tells tile() that no row is left to measure.
    const bool estimate = estimatedRowHeight_ > 0 && !tableDelegate_.expired();
    std::vector<double> values(n, 0);
    measured_.assign(estimate ? n : 0, false);
    for (int s = 0; s < sections; ++s) {
        size_t i = sectionStart_[s];
        values[i++] = headerHeight(s);
        for (int r = 0; r < rows_[s]; ++r, ++i) {
            values[i] = estimate ? estimatedRowHeight_ : measureRow({s, r});
        }
        values[i] = footerHeight(s);
    }
    heights_ = std::make_unique<Heights>(std::move(values));
    updateContentSize();
}

double TableView::contentTop() const {
    return tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
}

void TableView::updateContentSize() {
    // Before the first geometry pass there are no heights yet, and the body counts as 0.
    const double body = heights_ ? heights_->total() : 0;
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    setContentSize({bounds().width(), contentTop() + body + footer});
}

// The path must be valid, as nothing is checked here. With starts 0, 4 and 6, row 1 of section 2
// is slot 6 + 1 + 1 = 8.
size_t TableView::flatIndex(IndexPath path) const {
    return sectionStart_[static_cast<size_t>(path.section)] + 1 + static_cast<size_t>(path.row);
}

size_t TableView::footerIndex(int section) const {
    return sectionStart_[static_cast<size_t>(section)] + 1 +
           static_cast<size_t>(rows_[static_cast<size_t>(section)]);
}

bool TableView::validPath(IndexPath path) const {
    return path.section >= 0 && path.section < static_cast<int>(rows_.size()) && path.row >= 0 &&
           path.row < rows_[static_cast<size_t>(path.section)];
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(rows_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<size_t>(section)];
}

Rect TableView::rectForRowAtIndexPath(IndexPath path) {
    ensureGeometry();
    if (!validPath(path)) return {};
    const size_t i = flatIndex(path);
    return {0, contentTop() + heights_->prefix(i), bounds().width(), heights_->at(i)};
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(rows_.size())) return {};
    const size_t i = headerIndex(section);
    return {0, contentTop() + heights_->prefix(i), bounds().width(), heights_->at(i)};
}

Rect TableView::rectForFooterInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(rows_.size())) return {};
    const size_t i = footerIndex(section);
    return {0, contentTop() + heights_->prefix(i), bounds().width(), heights_->at(i)};
}

Rect TableView::rectForSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(rows_.size())) return {};
    const double top = heights_->prefix(headerIndex(section));
    // Sums up to the slot after the footer, so that the footer's own height is included.
    const double end = heights_->prefix(footerIndex(section) + 1);
    return {0, contentTop() + top, bounds().width(), end - top};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureGeometry();
    const double y = point.y - contentTop();
    if (y < 0 || point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    const size_t i = heights_->find(y);
    if (i >= heights_->size()) return std::nullopt;
    // Starts rise strictly, since a section has at least two slots, so the last start not above i
    // names the section. With starts 0, 4 and 6, slot 8 lies in section 2 at local position 2,
    // which is row 1.
    const auto it = std::upper_bound(sectionStart_.begin(), sectionStart_.end(), i);
    const int s = static_cast<int>(it - sectionStart_.begin()) - 1;
    const size_t local = i - sectionStart_[static_cast<size_t>(s)];
    // Local position 0 is the header and the one after the last row is the footer; neither is a
    // row.
    if (local == 0 || local > static_cast<size_t>(rows_[static_cast<size_t>(s)])) {
        return std::nullopt;
    }
    return IndexPath{s, static_cast<int>(local) - 1};
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureGeometry();
    std::vector<IndexPath> out;
    const Rect r = rect.standardized();
    const size_t n = heights_->size();
    // Begins at the item that holds the top edge and stops at the first one below the rectangle,
    // so rows far away cost nothing. Only the vertical extent counts; the horizontal one is not
    // looked at.
    for (size_t i = heights_->find(std::max(0.0, r.minY() - contentTop())); i < n; ++i) {
        const double top = contentTop() + heights_->prefix(i);
        if (top >= r.maxY()) break;
        const auto it = std::upper_bound(sectionStart_.begin(), sectionStart_.end(), i);
        const int s = static_cast<int>(it - sectionStart_.begin()) - 1;
        const size_t local = i - sectionStart_[static_cast<size_t>(s)];
        if (local == 0 || local > static_cast<size_t>(rows_[static_cast<size_t>(s)])) continue;
        if (heights_->at(i) <= 0) continue;
        out.push_back({s, static_cast<int>(local) - 1});
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    for (const auto& [path, c] : visible_) {
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

// Showing the rows on screen.

void TableView::configure(TableViewCell& cell, IndexPath path) {
    cell.setEditing(editing_);
    TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
    bool movable = false;
    if (editing_) {
        auto ds = dataSource_.lock();
        // A row that cannot be edited gets the style None but may still be movable. Without a
        // delegate an editable row gets Delete.
        if (ds && ds->canEditRowAtIndexPath(*this, path)) {
            auto d = tableDelegate_.lock();
            style = d ? d->editingStyleForRowAtIndexPath(*this, path)
                      : TableViewCellEditingStyle::Delete;
        }
        movable = ds && ds->canMoveRowAtIndexPath(*this, path);
    }
    cell.setEditingStyle(style);
    cell.setShowsReorderControl(movable);
    cell.setSelected(selected_.count(path) > 0);
}

void TableView::placeHeaderFooter(int section, bool header, double top, double bottom,
                                  std::map<int, std::shared_ptr<View>>& shown,
                                  std::map<int, std::shared_ptr<View>>& old) {
    const size_t i = header ? headerIndex(section) : footerIndex(section);
    const double h = heights_->at(i);
    if (h <= 0) return;
    double y = contentTop() + heights_->prefix(i);
    if (header && style_ == TableViewStyle::Plain) {
        // Stays at the top of the visible area until its section has passed.
        const double sectionEnd = contentTop() + heights_->prefix(footerIndex(section) + 1);
        // The inner max holds the header at the visible top, and the min lets the section's end
        // push it out. With a visible top of 500, a section end of 510 and a height of 28, the
        // header stands at 482.
        y = std::min(std::max(y, top + adjustedContentInset().top), sectionEnd - h);
    } else if (y >= bottom || y + h <= top) {
        // The section's earlier view, if there is one, stays in old, and tile() then takes it off
        // the screen.
        return;
    }
    std::shared_ptr<View> view;
    if (auto it = old.find(section); it != old.end()) {
        view = it->second;
        // A reused view leaves the old map, so what remains there afterwards is what tile() must
        // remove.
        old.erase(it);
    } else {
        auto d = tableDelegate_.lock();
        view = d ? (header ? d->viewForHeaderInSection(*this, section)
                           : d->viewForFooterInSection(*this, section))
                 : nullptr;
        // A title is used only when the delegate gives no view. Without a title either, the space
        // stays empty.
        if (!view) {
            auto ds = dataSource_.lock();
            auto title = !ds      ? std::nullopt
                         : header ? ds->titleForHeaderInSection(*this, section)
                                  : ds->titleForFooterInSection(*this, section);
            if (!title || title->empty()) return;
            auto hf = std::make_shared<TableViewHeaderFooterView>();
            // A plain table's header floats over the rows, so it is opaque.
            if (style_ == TableViewStyle::Plain) hf->setBackgroundColor(Color::white(0.97));
            if (style_ == TableViewStyle::Grouped) {
                hf->textLabel()->setFont(Font::systemFont(13));
                hf->textLabel()->setTextColor(Color::white(0.43));
            }
            hf->textLabel()->setText(*title);
            view = hf;
        }
    }
    view->setFrame({0, y, bounds().width(), h});
    if (view->superview().get() != this) addSubview(view);
    shown[section] = view;
}

void TableView::tile() {
    // A callback below may ask for visible cells and so come back here; the inner call returns and
    // leaves the running pass undisturbed.
    if (tiling_) return;
    tiling_ = true;
    // The destructor clears the flag on every way out, an exception included; otherwise the table
    // would stop tiling for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{tiling_};
    auto self = shared_from_this();
    ensureGeometry();

    const Rect b = bounds();
    const double w = b.width();
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, w, tableHeaderView_->frame().height()});
    const double top = b.minY();
    const double bottom = b.maxY();
    const size_t n = heights_->size();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> next;
    std::set<int> sections;
    bool resized = false;
    // A table without height shows no rows, so the cells it had are recycled further down.
    if (b.height() > 0) {
        for (size_t i = heights_->find(std::max(0.0, top - contentTop())); i < n; ++i) {
            const double itemTop = contentTop() + heights_->prefix(i);
            if (itemTop >= bottom) break;
            const auto it = std::upper_bound(sectionStart_.begin(), sectionStart_.end(), i);
            const int s = static_cast<int>(it - sectionStart_.begin()) - 1;
            sections.insert(s);
            const size_t local = i - sectionStart_[static_cast<size_t>(s)];
            if (local == 0 || local > static_cast<size_t>(rows_[static_cast<size_t>(s)])) continue;
            const IndexPath path{s, static_cast<int>(local) - 1};
            // An estimated row is measured when it first comes into view. Its own top stays right,
            // as that depends only on the items before it, and later rows read the corrected sums:
            // 44 that turns out to be 60 moves them down by 16.
            if (!measured_.empty() && !measured_[i]) {
                measured_[i] = true;
                const double h = measureRow(path);
                if (h != heights_->at(i)) {
                    heights_->set(i, h);
                    resized = true;
                }
            }
            const double h = heights_->at(i);
            if (h <= 0) continue;
            std::shared_ptr<TableViewCell> cell;
            bool fresh = false;
            if (auto found = visible_.find(path); found != visible_.end()) {
                cell = found->second;
                // Taking kept cells out of visible_ leaves only those that are no longer in view,
                // which are recycled after the loop.
                visible_.erase(found);
            } else {
                auto ds = dataSource_.lock();
                cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
                if (!cell) {
                    fnd::Log::warning("ui", "the data source gave no cell");
                    cell = std::make_shared<TableViewCell>();
                }
                fresh = true;
            }
            configure(*cell, path);
            cell->setFrame({0, itemTop, w, h});
            if (cell->superview().get() != this) addSubview(cell);
            next[path] = cell;
            if (fresh) {
                // Comes after the cell is configured, placed and added, and only for cells fetched
                // in this pass, not for ones that merely moved.
                if (auto d = tableDelegate_.lock()) d->willDisplayCell(*this, *cell, path);
            }
        }
    }
    for (const auto& [path, cell] : visible_) recycle(cell);
    visible_ = std::move(next);

    std::map<int, std::shared_ptr<View>> headers, footers;
    auto oldHeaders = std::move(headers_);
    auto oldFooters = std::move(footers_);
    for (int s : sections) {
        placeHeaderFooter(s, true, top, bottom, headers, oldHeaders);
        placeHeaderFooter(s, false, top, bottom, footers, oldFooters);
    }
    headers_ = std::move(headers);
    footers_ = std::move(footers);
    for (auto* old : {&oldHeaders, &oldFooters}) {
        for (const auto& [s, view] : *old) {
            if (view->superview().get() == this) view->removeFromSuperview();
        }
    }
    // Newly added cells would otherwise cover these views. Headers go last because a plain table's
    // header also floats over footers.
    for (const auto& [s, view] : footers_) bringSubviewToFront(view);
    for (const auto& [s, view] : headers_) bringSubviewToFront(view);
    // Measuring changed the total, so the content size is set once after the loop, and the footer
    // view below is placed with the new sum.
    if (resized) updateContentSize();
    if (tableFooterView_) {
        tableFooterView_->setFrame(
            {0, contentTop() + heights_->total(), w, tableFooterView_->frame().height()});
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    // The content is as wide as the table, so a new width calls for a new content size.
    if (contentSize().width != bounds().width()) updateContentSize();
    tile();
}

void TableView::contentOffsetDidChange() {
    // Only asks for layout; the rows catch up in the next layout pass, or earlier when a query
    // such as visibleCells() tiles at once.
    setNeedsLayout();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    tile();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [path, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    tile();
    std::vector<IndexPath> out;
    for (const auto& [path, cell] : visible_) out.push_back(path);
    return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath path) {
    tile();
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    tile();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    tile();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// Changes.

void TableView::reloadData() {
    dropAllCells();
    selected_.clear();
    // An open batch is given up, so a later endUpdates() finds a depth of 0 and only measures and
    // lays out again.
    batch_.reset();
    batchDepth_ = 0;
    invalidateGeometry();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    Update u;
    u.reloadedRows.insert(paths.begin(), paths.end());
    queueUpdate(std::move(u));
}

void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation) {
    Update u;
    u.reloadedSections = sections;
    queueUpdate(std::move(u));
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    Update u;
    u.insertedRows.insert(paths.begin(), paths.end());
    queueUpdate(std::move(u));
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    Update u;
    u.deletedRows.insert(paths.begin(), paths.end());
    queueUpdate(std::move(u));
}

void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation) {
    Update u;
    u.insertedSections = sections;
    queueUpdate(std::move(u));
}

void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation) {
    Update u;
    u.deletedSections = sections;
    queueUpdate(std::move(u));
}

void TableView::moveRowAtIndexPath(IndexPath from, IndexPath to) {
    Update u;
    // Recorded as a deletion and an insertion so that the row counts balance and the neighbours
    // shift; the entry in moved lets the cell and the selection follow the row.
    u.deletedRows.insert(from);
    u.insertedRows.insert(to);
    u.moved[from] = to;
    queueUpdate(std::move(u));
}

void TableView::beginUpdates() {
    // Batches nest: the outermost call makes the Update and the inner ones only raise the depth.
    if (batchDepth_++ == 0) batch_ = std::make_unique<Update>();
}

void TableView::endUpdates() {
    if (batchDepth_ == 0) {
        // Outside a batch: heights may have changed.
        invalidateGeometry();
        tile();
        return;
    }
    if (--batchDepth_ > 0) return;
    // Taken out of the member first, so that a batch begun by a callback during applyUpdate() gets
    // an Update of its own.
    auto batch = std::move(batch_);
    applyUpdate(batch ? *batch : Update{});
}

void TableView::queueUpdate(Update update) {
    if (batchDepth_ > 0 && batch_) {
        batch_->merge(update);
        return;
    }
    applyUpdate(update);
}

void TableView::applyUpdate(const Update& u) {
    auto self = shared_from_this();
    ensureGeometry();
    // The old counts are copied before the data source is asked again, since ensureGeometry()
    // overwrites rows_.
    const std::vector<int> oldRows = rows_;
    geometryDirty_ = true;
    ensureGeometry();

    // The new counts must be the old ones changed as announced.
    const int oldSections = static_cast<int>(oldRows.size());
    int deletedSections = 0;
    // Deletions outside the old range are not counted, as they remove nothing.
    for (int s : u.deletedSections) deletedSections += s >= 0 && s < oldSections ? 1 : 0;
    bool consistent = static_cast<int>(rows_.size()) ==
                      oldSections - deletedSections + static_cast<int>(u.insertedSections.size());
    for (int s = 0; consistent && s < oldSections; ++s) {
        auto mapped = u.section(s);
        // A deleted section has no new place, and a reloaded one may change its row count freely,
        // so neither is compared.
        if (!mapped || u.reloadedSections.count(s)) continue;
        if (*mapped < 0 || *mapped >= static_cast<int>(rows_.size())) {
            consistent = false;
            break;
        }
        // Old counts of 3 and 2, with a row deleted from section 0 and one inserted into section
        // 1, must now read 2 and 3.
        int expected = oldRows[static_cast<size_t>(s)];
        for (const IndexPath& d : u.deletedRows) expected -= d.section == s ? 1 : 0;
        for (const IndexPath& i : u.insertedRows) expected += i.section == *mapped ? 1 : 0;
        consistent = rows_[static_cast<size_t>(*mapped)] == expected;
    }
    if (!consistent) {
        fnd::Log::warning("ui", "table data changed other than announced; reloading it whole");
        // Old paths can no longer be matched to rows, so cells and selection are dropped instead
        // of being shown at wrong places.
        dropAllCells();
        selected_.clear();
        setNeedsLayout();
        tile();
        return;
    }

    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_) {
        // A reloaded row gives up its cell, which makes tile() ask the data source for it again.
        const bool reloaded = u.reloadedRows.count(path) || u.reloadedSections.count(path.section);
        auto mapped = reloaded ? std::nullopt : u.row(path);
        if (mapped && validPath(*mapped)) {
            cells[*mapped] = cell;
        } else {
            recycle(cell);
        }
    }
    visible_ = std::move(cells);
    std::set<IndexPath> selected;
    for (const IndexPath& path : selected_) {
        // Selected rows follow the same mapping. A reload does not end a selection, because row()
        // looks only at moves, deletions and insertions.
        if (auto mapped = u.row(path); mapped && validPath(*mapped)) selected.insert(*mapped);
    }
    selected_ = std::move(selected);
    // Headers and footers are asked for again.
    auto dropViews = [this](std::map<int, std::shared_ptr<View>>& views) {
        for (const auto& [section, view] : views) {
            if (view->superview().get() == this) view->removeFromSuperview();
        }
        views.clear();
    };
    dropViews(headers_);
    dropViews(footers_);
    setNeedsLayout();
    // Kept cells are found under their new paths and get new frames; those that ended up out of
    // view are recycled.
    tile();
}

// Scrolling and selection.

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position,
                                       bool animated) {
    ensureGeometry();
    if (!validPath(path)) {
        fnd::Log::warning("ui", "scroll to a row that does not exist");
        return;
    }
    // Rows not yet measured count with their estimated height, so the position is approximate
    // until they have been shown.
    const Rect row = rectForRowAtIndexPath(path);
    const Rect b = bounds();
    const EdgeInsets inset = adjustedContentInset();
    const double visibleTop = b.minY() + inset.top;
    const double visibleHeight = b.height() - inset.top - inset.bottom;
    double y = b.minY();
    switch (position) {
        case TableViewScrollPosition::Top:
            y = row.minY() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            // Centres the row in the area between the insets. With a height of 600, insets of 88
            // and 34 and a row centre at 500, y is 500 - 88 - 239 = 173.
            y = row.midY() - inset.top - visibleHeight / 2;
            break;
        case TableViewScrollPosition::Bottom:
            // Puts the row's end just above the bottom inset: an end at 1000, a height of 600 and
            // an inset of 34 give 434.
            y = row.maxY() - b.height() + inset.bottom;
            break;
        case TableViewScrollPosition::None:
            // Scrolls only as far as needed; a row that is already in full view leaves the offset
            // as it is.
            if (row.minY() < visibleTop) {
                y = row.minY() - inset.top;
            } else if (row.maxY() > visibleTop + visibleHeight) {
                y = row.maxY() - b.height() + inset.bottom;
            }
            break;
    }
    // Rows near either end cannot always reach the wanted place. std::clamp requires that the
    // minimum is not above the maximum.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({b.minX(), y}, animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool animated,
                                     TableViewScrollPosition position) {
    ensureGeometry();
    const bool multiple = editing_ ? allowsMultipleDuringEditing_ : allowsMultipleSelection_;
    if (!path || !multiple) {
        // Loops over a copy because deselectRowAtIndexPath() erases from selected_. A missing path
        // clears the whole selection, in multiple mode too.
        for (const IndexPath& old : std::set(selected_)) {
            if (!path || old != *path) deselectRowAtIndexPath(old, animated);
        }
    }
    if (!path || !validPath(*path)) return;
    // A row out of view is only noted here; configure() marks its cell when it appears. The
    // delegate is not told about selections made in code.
    selected_.insert(*path);
    if (auto it = visible_.find(*path); it != visible_.end())
        it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    selected_.erase(path);
    if (auto it = visible_.find(path); it != visible_.end())
        it->second->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected this is the first in path order, not the one selected last.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

bool TableView::tapRowAtIndexPath(IndexPath path) {
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) return false;
    tile();
    if (!visible_.count(path)) return false;
    auto self = shared_from_this();
    auto d = tableDelegate_.lock();
    const bool multiple = editing_ ? allowsMultipleDuringEditing_ : allowsMultipleSelection_;
    // A second tap deselects only in multiple mode; in single mode the row stays selected and the
    // delegate is told again.
    if (multiple && selected_.count(path)) {
        deselectRowAtIndexPath(path, false);
        if (d) d->didDeselectRowAtIndexPath(*this, path);
        return true;
    }
    // The delegate can refuse by returning nothing or redirect to another row, so the target is
    // validated separately from the tapped path.
    const std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, path) : path;
    if (!target || !validPath(*target)) return false;
    if (!multiple) {
        // A copy again, as each deselection changes selected_. The delegate hears of the old rows
        // before the new one.
        for (const IndexPath& old : std::set(selected_)) {
            if (old == *target) continue;
            deselectRowAtIndexPath(old, false);
            if (d) d->didDeselectRowAtIndexPath(*this, old);
        }
    }
    selected_.insert(*target);
    if (auto it = visible_.find(*target); it != visible_.end()) it->second->setSelected(true);
    if (d) d->didSelectRowAtIndexPath(*this, *target);
    return true;
}

bool TableView::swipeToDeleteRowAtIndexPath(IndexPath path) {
    if (editing_) return false;
    tile();
    auto ds = dataSource_.lock();
    if (!ds || !visible_.count(path) || !ds->canEditRowAtIndexPath(*this, path)) return false;
    auto d = tableDelegate_.lock();
    const auto style =
        d ? d->editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return false;
    auto self = shared_from_this();
    // The table removes nothing itself; the row stays until the data source announces a deletion.
    ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
    return true;
}

bool TableView::tapEditingControlAtIndexPath(IndexPath path) {
    if (!editing_) return false;
    tile();
    auto ds = dataSource_.lock();
    if (!ds || !visible_.count(path) || !ds->canEditRowAtIndexPath(*this, path)) return false;
    auto d = tableDelegate_.lock();
    const auto style =
        d ? d->editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
    // Wider than the swipe, which takes Delete alone: here any other style than None is passed on
    // to the data source.
    if (style == TableViewCellEditingStyle::None) return false;
    auto self = shared_from_this();
    ds->commitEditingStyle(*this, style, path);
    return true;
}

bool TableView::moveRowByDragging(IndexPath from, IndexPath to) {
    if (!editing_) return false;
    tile();
    auto ds = dataSource_.lock();
    if (!ds || !visible_.count(from) || !ds->canMoveRowAtIndexPath(*this, from)) return false;
    // Where a row can land: any place of an existing section.
    if (to.section < 0 || to.section >= static_cast<int>(rows_.size())) return false;
    // Within its own section the dragged row is taken out first, so 5 rows allow places 0 to 4; in
    // another section with 5 rows it can also go to the end, at 5.
    const int limit = rows_[static_cast<size_t>(to.section)] - (to.section == from.section ? 1 : 0);
    to.row = std::clamp(to.row, 0, std::max(0, limit));
    IndexPath target = to;
    if (auto d = tableDelegate_.lock()) {
        target = d->targetIndexPathForMoveFromRowAtIndexPath(*this, from, to);
    }
    if (target == from) return false;
    auto self = shared_from_this();
    // The data source moves its data first, because moveRowAtIndexPath() reads the counts anew and
    // compares them with the announced change.
    ds->moveRowAtIndexPath(*this, from, target);
    moveRowAtIndexPath(from, target);
    return true;
}

void TableView::describe(std::vector<std::string>& fields) const {
    ScrollView::describe(fields);
    if (editing_) fields.push_back("editing");
}

}  // namespace ui
