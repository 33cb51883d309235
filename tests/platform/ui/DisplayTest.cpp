/*
 * Checks a change counter that View keeps for all trees, read through the static
 * displayGeneration(), and the display observer set beside it. One test applies a table of single
 * changes and expects the counter to grow. Another writes back values that are already there,
 * renders the tree, and expects the counter to stand still. The last counts observer calls until
 * an empty function replaces the observer. Since counter and observer are static, building or
 * changing any tree can touch them, so a reading has to be taken right before the action under
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "support/TempHome.h"

namespace {

using ui::Color;
using ui::Rect;
using ui::View;

// A small tree with one view of each kind that draws state of its own.
struct Tree {
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 200, 200});
    std::shared_ptr<View> box = std::make_shared<View>(Rect{10, 10, 50, 50});
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>(Rect{0, 60, 100, 20});
    std::shared_ptr<ui::Switch> toggle = std::make_shared<ui::Switch>(Rect{0, 90, 51, 31});
    std::shared_ptr<ui::SegmentedControl> segments =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"A", "B"});
    std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(Rect{0, 130, 80, 30});
    std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(Rect{0, 170, 100, 30});

    // Laying out at the end puts the first placement of the views before any reading of the
    // generation, so a later move comes from the change under test.
    Tree() {
        for (const auto& v : std::vector<std::shared_ptr<View>>{box, label, toggle, segments,
                                                                button, field})
            root->addSubview(v);
        label->setText("one");
        root->layoutIfNeeded();
    }
};

// The text in what is printed when the check fails, since a bare pair of counter values would not
// tell which change was missed.
struct Change {
    const char* what;
    std::function<void(Tree&)> apply;
};

class DisplayTest : public ::testing::Test {
  protected:
    mbtest::TempHome home;
    Tree tree;
};

TEST_F(DisplayTest, EveryChangeOfWhatShowsMovesTheGeneration) {
    const std::vector<Change> changes = {
        {"frame", [](Tree& t) { t.box->setFrame({20, 10, 50, 50}); }},
        {"centre", [](Tree& t) { t.box->setCenter({90, 90}); }},
        {"bounds origin", [](Tree& t) { t.box->setBounds({0, 5, 50, 50}); }},
        {"hidden", [](Tree& t) { t.box->setHidden(true); }},
        {"alpha", [](Tree& t) { t.box->setAlpha(0.5); }},
        {"background", [](Tree& t) { t.box->setBackgroundColor(Color::black()); }},
        {"tint", [](Tree& t) { t.box->setTintColor(Color::white()); }},
        {"layer", [](Tree& t) { t.box->layer().cornerRadius = 4; }},
        {"transform", [](Tree& t) { t.box->setTransform(ui::AffineTransform::scale(2, 2)); }},
        {"added subview", [](Tree& t) { t.box->addSubview(std::make_shared<View>()); }},
        {"removed subview", [](Tree& t) { t.label->removeFromSuperview(); }},
        {"order", [](Tree& t) { t.root->sendSubviewToBack(t.label); }},
        {"label text", [](Tree& t) { t.label->setText("two"); }},
        {"label colour", [](Tree& t) { t.label->setTextColor(Color::white()); }},
        {"switch", [](Tree& t) { t.toggle->setOn(true, false); }},
        {"segment", [](Tree& t) { t.segments->setSelectedSegmentIndex(1); }},
        {"control state", [](Tree& t) { t.button->setHighlighted(true); }},
        {"border", [](Tree& t) { t.field->setBorderStyle(ui::TextBorderStyle::Line); }},
    };
    // Changes would spoil one another on a shared tree: "removed subview" takes the label out of
    // the root, and "order" then needs it there. The counter is read after the tree is built,
    // because adding subviews moves it too.
    for (const auto& change : changes) {
        Tree fresh;
        const uint64_t before = View::displayGeneration();
        change.apply(fresh);
        // Greater rather than exactly one more: a single setter may move the counter by several
        // steps.
        EXPECT_GT(View::displayGeneration(), before) << change.what;
    }
}

TEST_F(DisplayTest, SettingWhatIsAlreadyThereOrDrawingLeavesTheGenerationAlone) {
    const auto png = home.path() / "tree.png";
    const uint64_t before = View::displayGeneration();
    tree.box->setFrame(tree.box->frame());
    // The tree never sets these, so false, 1 and the switch's off below rely on the defaults of a
    // new view.
    tree.box->setHidden(false);
    tree.box->setAlpha(1);
    tree.box->setBackgroundColor(tree.box->backgroundColor());
    tree.toggle->setOn(false, false);
    tree.label->setTextColor(tree.label->textColor());
    // Asserted, because the comparison below says nothing about drawing if the render failed.
    ASSERT_TRUE(ui::renderToPng(*tree.root, png, 2));
    EXPECT_EQ(View::displayGeneration(), before);
}

TEST_F(DisplayTest, TheObserverHearsEveryChangeUntilRemoved) {
    int heard = 0;
    // The lambda holds a reference to a local, while the observer is static and would outlive the
    // test. It has to be replaced before heard goes out of scope.
    View::setDisplayObserver([&] { ++heard; });
    tree.box->setHidden(true);
    tree.box->setHidden(true);
    tree.label->setText("two");
    View::setDisplayObserver({});
    tree.box->setHidden(false);
    // The first hide and the new text make two. The repeated hide need not be heard, and a change
    // may be reported more than once, hence a lower bound.
    EXPECT_GE(heard, 2);
    const int atRemoval = heard;
    tree.label->setText("three");
    EXPECT_EQ(heard, atRemoval);
}

}  // namespace
