/*
 * Tests a table view against one object that is both its data source and its delegate. That object
 * counts the cells and heights it is asked for and logs edits, moves and selections, so the tests
 * can check how much work the table causes as well as what it shows. Loading is lazy: changes take
 * effect at the next layout or at a query such as the one for visible cells. Edits run in a loop,
 * where the table asks for a commit, the data source changes its own lists, and the table is then
 * told which rows went.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dump.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;

// A list of sections of texts that counts what the table asks of it.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> titles;
    std::vector<std::string> log;
    // Counts requests for a cell, so one answered with a reused cell adds to it too.
    int cellsMade = 0;
    int heightsAsked = 0;
    bool variableHeights = false;

    int numberOfSectionsInTableView(TableView&) override {
        return static_cast<int>(sections.size());
    }
    int numberOfRowsInSection(TableView&, int section) override {
        return static_cast<int>(sections[section].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath p) override {
        ++cellsMade;
        auto cell = table.dequeueReusableCell("row", p);
        // Set on each request, because a reused cell may still carry the text of the row it showed
        // before.
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    // Sections past the end of `titles` have no title at all, while an empty string in the list is
    // passed on as it is.
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
        if (section < static_cast<int>(titles.size())) return titles[section];
        return std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath p) override {
        // Counted before the early return, so a question answered with no height still shows in
        // the total.
        ++heightsAsked;
        if (!variableHeights) return std::nullopt;
        return p.row % 2 == 0 ? 50 : 30;
    }
    void commitEditingStyle(TableView& table, ui::TableViewCellEditingStyle style,
                            IndexPath p) override {
        // Logged ahead of the style check, so a commit of another style leaves a trace although it
        // changes nothing.
        log.push_back("commit " + std::to_string(p.section) + "," + std::to_string(p.row));
        if (style != ui::TableViewCellEditingStyle::Delete) return;
        // The list must shrink before the table is told: the table compares the announced deletion
        // with the row counts it reads here, and falls back to a full reload when they disagree.
        sections[p.section].erase(sections[p.section].begin() + p.row);
        table.deleteRowsAtIndexPaths({p});
    }
    // The first row of a section refuses editing, which gives the swipe test a row to be turned
    // down on.
    bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return p.row != 0; }
    bool canMoveRowAtIndexPath(TableView&, IndexPath) override { return movable; }
    bool movable = true;
    // `to` counts places in the list after the row has been taken out. Moving 0 to 3 among four
    // rows erases index 0, leaves three, and inserts at index 3, the end. The text is copied first
    // because the erase destroys it.
    void moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) override {
        log.push_back("move " + std::to_string(from.row) + "->" + std::to_string(to.row));
        auto text = sections[from.section][from.row];
        sections[from.section].erase(sections[from.section].begin() + from.row);
        sections[to.section].insert(sections[to.section].begin() + to.row, text);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override {
        log.push_back("select " + std::to_string(p.row));
    }
    void didDeselectRowAtIndexPath(TableView&, IndexPath p) override {
        log.push_back("deselect " + std::to_string(p.row));
    }
};

// A row's text holds its starting index, so a row can still be recognised after deletions and
// moves have shifted it.
std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Row " + std::to_string(i));
    return out;
}

// Asking for the visible cells also carries out a pending load or layout, so this reads the
// table's current state.
std::vector<std::string> texts(TableView& table) {
    std::vector<std::string> out;
    for (const auto& cell : table.visibleCells()) out.push_back(cell->textLabel()->text());
    return out;
}

class TableViewTest : public ::testing::Test {
  protected:
    // The name registered here must be the one `cellForRowAtIndexPath` dequeues with. At 440 high,
    // the table shows exactly ten rows of 44 when it rests on a row boundary.
    std::shared_ptr<TableView> makeTable(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440}, style);
        table->registerCellClass<TableViewCell>("row");
        table->setDataSource(rows);
        table->setDelegate(rows);
        return table;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, ALargeTableMakesOnlyTheCellsOnScreenAndReusesThem) {
    rows->sections = {numbered(100000)};
    auto table = makeTable();
    table->reloadData();
    EXPECT_EQ(rows->cellsMade, 0);                             // nothing until a layout or a query
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);  // 440 / 44
    EXPECT_EQ(rows->cellsMade, 10);
    EXPECT_EQ(table->contentSize().height, 4400000);

    // Half a row past the top of row 50000, so the view reaches half into row 50010 and eleven
    // rows show. None of them was on screen before, hence 10 + 11 = 21 requests.
    table->setContentOffset({0, 44 * 50000 + 22});
    EXPECT_EQ(texts(*table).front(), "Row 50000");
    EXPECT_EQ(texts(*table).size(), 11u);  // a row cut at both ends
    EXPECT_EQ(rows->cellsMade, 21);
    // Scrolling one row on makes one cell, and the pool keeps the count flat.
    table->setContentOffset({0, 44 * 50001 + 22});
    table->layoutIfNeeded();
    EXPECT_EQ(rows->cellsMade, 22);
    // The row that scrolled off does not stay behind as a twelfth subview.
    EXPECT_EQ(table->subviews().size(), 11u);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 99999}), (Rect{0, 4399956, 320, 44}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 44 * 777 + 1}), (IndexPath{0, 777}));
}

TEST_F(TableViewTest, EstimatedHeightsAskOnlyForRowsThatComeOnScreen) {
    rows->sections = {numbered(100000)};
    rows->variableHeights = true;
    auto table = makeTable();
    table->setEstimatedRowHeight(40);
    // Ten rows of alternating 50 and 30 come to 400, short of 440, so an eleventh is needed and
    // brings the total to 450.
    EXPECT_EQ(table->visibleCells().size(), 11u);  // 6 × 50 + 5 × 30 > 440
    EXPECT_LE(rows->heightsAsked, 12);
    // Rows 0 and 1 were measured at 50 and 30, so row 2 starts at 80 and has its real height, not
    // the estimate.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (Rect{0, 80, 320, 50}));
    // Rows not yet seen count with the estimate.
    EXPECT_EQ(table->contentSize().height, 40.0 * (100000 - 11) + 6 * 50 + 5 * 30);

    rows->heightsAsked = 0;
    table->setEstimatedRowHeight(0);  // every height is read at the next reload
    // The result is not used: the query is what sets off the pending reload.
    table->visibleCells();
    EXPECT_EQ(rows->heightsAsked, 100000);
    EXPECT_EQ(table->contentSize().height, 50000.0 * 50 + 50000 * 30);
}

TEST_F(TableViewTest, ScrollToRowPlacesTheRowAsAsked) {
    rows->sections = {numbered(100)};
    auto table = makeTable();
    // The insets leave 410 of the 440 points for rows and let the offset run from -10 to 4400 + 20
    // - 440 = 3980.
    table->setContentInset({10, 0, 20, 0});
    struct Case {
        IndexPath row;
        ui::TableViewScrollPosition position;
        double start;
        double offset;
    };
    using P = ui::TableViewScrollPosition;
    // For Middle, the row's centre is at 44 * 30 + 22 = 1342. Taking off the top inset of 10 and
    // half of the 410 free points, 205, gives 1127.
    const Case cases[] = {
        {{0, 30}, P::Top, 0, 44 * 30 - 10},
        {{0, 30}, P::Middle, 0, 44 * 30 + 22 - 10 - 205},
        {{0, 30}, P::Bottom, 0, 44 * 31 - 440 + 20},
        {{0, 30}, P::None, 0, 44 * 31 - 440 + 20},  // below: brought to the bottom
        {{0, 30}, P::None, 44 * 40, 44 * 30 - 10},  // above: brought to the top
        {{0, 30}, P::None, 44 * 25, 44 * 25},       // already shown: no move
        {{0, 0}, P::Bottom, 500, -10},              // never above the top inset
        {{0, 99}, P::Top, 0, 4400 + 20 - 440},      // nor past the end
    };
    for (const Case& c : cases) {
        // Each case sets its own start, because the result for None depends on where the table
        // already is.
        table->setContentOffset({0, c.start});
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset)
            << "row " << c.row.row << " position " << static_cast<int>(c.position);
    }

    struct Spy : ui::TableViewDelegate {
        int ended = 0;
        void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { ++ended; }
    };
    auto spy = std::make_shared<Spy>();
    // Replaces the delegate alone; `rows` goes on as the data source.
    table->setDelegate(spy);
    table->scrollToRowAtIndexPath({0, 50}, P::Top, true);
    // Even an animated scroll changes the offset immediately. What waits for the animation's
    // duration is the end callback, so code that reads the offset must not take the callback as
    // its cue.
    EXPECT_EQ(table->contentOffset().y, 44 * 50 - 10);  // at once
    EXPECT_EQ(spy->ended, 0);
    mbtest::pump(ui::ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(spy->ended, 1);
}

TEST_F(TableViewTest, SwipeToDeleteCommitsAndTheTableFollowsTheDataSource) {
    rows->sections = {numbered(5)};
    auto table = makeTable();
    // Selected and fetched before any deletion, so the checks below can show that the selection
    // moves from row 4 to 3 and that the cell of row 3 becomes that of row 2.
    table->selectRowAtIndexPath(IndexPath{0, 4}, false, ui::TableViewScrollPosition::None);
    auto kept = table->cellForRowAtIndexPath({0, 3});

    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 0}));  // the data source refuses
    EXPECT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 2}));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"commit 0,2"}));
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 0", "Row 1", "Row 3", "Row 4"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), kept);  // cells move with their rows
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    // Still the five requests of the first load: the deletion reused the cells already on screen.
    EXPECT_EQ(rows->cellsMade, 5);

    // Editing mode: no swipe; the row's delete control commits instead.
    table->setEditing(true);
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 1}));
    EXPECT_TRUE(table->tapEditingControlAtIndexPath({0, 1}));
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 0", "Row 3", "Row 4"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isEditing());

    // A data source that changed differently from what it announced is
    // reloaded whole.
    rows->sections[0].push_back("Extra");
    // The table knew three rows and hears that one went, which would leave two, but the data
    // source now has four. "Row 0" stays in the list because it was never removed there.
    table->deleteRowsAtIndexPaths({{0, 0}});
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 0", "Row 3", "Row 4", "Extra"}));
}

TEST_F(TableViewTest, MovingARowInEditingModeTellsTheDataSourceAndKeepsTheCell) {
    rows->sections = {numbered(4)};
    auto table = makeTable();
    auto moving = table->cellForRowAtIndexPath({0, 0});
    EXPECT_FALSE(table->moveRowByDragging({0, 0}, {0, 2}));  // not editing
    table->setEditing(true);
    EXPECT_TRUE(table->moveRowByDragging({0, 0}, {0, 9}));  // past the end: the last place
    // A single entry: the drag refused outside editing mode reached no one, and the target 9 was
    // cut to 3 before the data source saw it.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"move 0->3"}));
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 1", "Row 2", "Row 3", "Row 0"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), moving);
    EXPECT_EQ(rows->cellsMade, 4);
}

// In editing mode a row shows its delete control and, when it can move, its
// reorder control; a person taps the one and drags the other.
TEST_F(TableViewTest, EditingControlsAreShownTappedAndDragged) {
    rows->sections = {numbered(4)};
    auto table = makeTable();
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 440});
    window->addSubview(table);
    table->setEditing(true);
    table->layoutIfNeeded();
    auto row1 = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row1);
    EXPECT_EQ(row1->editingStyle(), ui::TableViewCellEditingStyle::Delete);
    EXPECT_TRUE(row1->showsReorderControl());
    // Points here are in the cell's own coordinates, with 22 being half the row height. The
    // touches further down use the table's, so the second row's middle is 44 + 22.
    EXPECT_TRUE(row1->editingControlContains({19, 22}));
    EXPECT_FALSE(row1->editingControlContains({160, 22}));

    // The delete control of the second row, then a tap on its text selects.
    EXPECT_TRUE(ui::Touch::tap(*table, {19, 44 + 22}));
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 0", "Row 2", "Row 3"}));
    table->setAllowsSelectionDuringEditing(true);
    EXPECT_TRUE(ui::Touch::tap(*table, {160, 44 + 22}));
    // The deletion moved "Row 2" up to index 1, so the same height now selects that row. Just the
    // last entry is compared, since the log also holds the commit.
    EXPECT_EQ(rows->log.back(), "select 1");

    // The first row dragged by its handle onto the last.
    EXPECT_TRUE(ui::Touch::pan(*table, {320 - 19, 22}, {320 - 19, 2 * 44 + 22}, 6));
    // The drop point lies in the third row, so "Row 0" goes from index 0 to index 2, behind the
    // other two.
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"Row 2", "Row 3", "Row 0"}));

    // A data source that moves nothing shows no handle.
    rows->movable = false;
    // The cells on screen were set up while rows could move; the reload makes the table ask again.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->showsReorderControl());
}

TEST_F(TableViewTest, TapsSelectThroughTheDelegate) {
    rows->sections = {numbered(30)};
    auto table = makeTable();
    EXPECT_TRUE(table->tapRowAtIndexPath({0, 1}));
    EXPECT_TRUE(table->tapRowAtIndexPath({0, 2}));
    EXPECT_FALSE(table->tapRowAtIndexPath({0, 20}));  // not on screen
    // One row is selected at a time, and the old one is reported as deselected before the new one
    // as selected. The refused tap on row 20, which starts at 880, adds nothing.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select 1", "deselect 1", "select 2"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(rows->log.size(), 3u);  // by code: no delegate call

    table->setAllowsSelection(false);
    EXPECT_FALSE(table->tapRowAtIndexPath({0, 3}));
}

TEST_F(TableViewTest, SectionsHeadersAndTheDump) {
    // The middle section has no rows and an empty title, yet still takes up room for its header
    // and footer.
    rows->sections = {{"Food", "Rent"}, {}, {"Salary"}};
    rows->titles = {"Expense", "", "Income"};
    auto table = makeTable(ui::TableViewStyle::Grouped);
    // Grouped: titled header 38, untitled 18, footers 18.
    EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 0, 320, 38}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 82, 320, 44}));
    // Section 0 takes 38 + 2 * 44 + 18 = 144 and section 1 takes 18 + 18 = 36. Section 2 therefore
    // starts at 180, and its row at 180 + 38 = 218.
    EXPECT_EQ(table->rectForSection(1), (Rect{0, 144, 320, 36}));
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), (Rect{0, 218, 320, 44}));
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 150}), std::nullopt);  // a header
    // Asking for a row that does not exist gives an empty rectangle instead of failing.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect{});

    table->cellForRowAtIndexPath({0, 0})->setAccessoryType(
        ui::TableViewCellAccessoryType::DisclosureIndicator);
    // Cells come before headers in the dump, and the empty section adds no line, as its blank
    // title gets no header view.
    EXPECT_EQ(ui::dumpTree(*table),
              "TableView (0,0,320,440)\n"
              "  TableViewCell (0,38,320,44) text=\"Food\" accessory=disclosure\n"
              "  TableViewCell (0,82,320,44) text=\"Rent\"\n"
              "  TableViewCell (0,218,320,44) text=\"Salary\"\n"
              "  TableViewHeaderFooterView (0,0,320,38) text=\"Expense\"\n"
              "  TableViewHeaderFooterView (0,180,320,38) text=\"Income\"\n");
}

}  // namespace
