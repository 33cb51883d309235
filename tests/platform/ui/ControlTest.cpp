/*
 * Tests buttons, switches and the activity indicator without a window, by setting properties and
 * calling tap() directly. The button tests cover how a value is looked up for a state, how tint
 * reaches the title, and the arithmetic of image and title layout. The control tests follow a tap
 * through its events to the registered actions, including targets that have gone and actions that
 * change the control while it is sending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"

namespace {

using ui::Button;
using ui::ButtonType;
using ui::Color;
using ui::ControlEvents;
using ui::ControlState;
using ui::Rect;

constexpr ControlState kNormal = ControlState::Normal;
constexpr ControlState kHighlighted = ControlState::Highlighted;
constexpr ControlState kSelected = ControlState::Selected;
constexpr ControlState kDisabled = ControlState::Disabled;

TEST(ButtonTest, StateValuesFallBackToNormal) {
    auto b = std::make_shared<Button>();
    b->setTitle("Save");
    b->setTitle("Done", kSelected);
    b->setTitleColor(Color::black());
    b->setTitleColor(Color::fromHex("#ff0000"), kHighlighted);

    // A lookup tries the exact combination of states and then goes straight to Normal. Selected
    // with Highlighted is a combination of its own, so it doesn't borrow the Selected title.
    EXPECT_EQ(b->title(kHighlighted), "Save");
    EXPECT_EQ(b->title(kSelected), "Done");
    EXPECT_EQ(b->title(kSelected | kHighlighted), "Save");  // not "Done"
    EXPECT_EQ(b->titleColor(kDisabled), Color::black());
    EXPECT_EQ(b->titleColor(kHighlighted).hexString(), "#ff0000");

    // The title label follows the state at once.
    EXPECT_EQ(b->titleLabel()->text(), "Save");
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "Done");
    EXPECT_EQ(b->titleLabel()->text(), "Done");
    b->setHighlighted(true);
    EXPECT_EQ(b->titleLabel()->text(), "Save");
    EXPECT_EQ(b->titleLabel()->textColor(), Color::black());  // selected|highlighted has no colour

    // Passing nullopt removes the Selected entry, so the button, still selected, shows the Normal
    // title again. An empty string is different: it is stored and used as a value.
    b->setTitle(std::nullopt, kSelected);
    b->setHighlighted(false);
    EXPECT_EQ(b->titleLabel()->text(), "Save");
    b->setTitle("", kNormal);  // an empty title is a title: nothing shows
    EXPECT_EQ(b->title(kSelected), "");
    EXPECT_TRUE(b->titleLabel()->isHidden());

    auto icon = ui::Image::solid({10, 10}, Color::black(), "dot");
    b->setImage(icon);
    EXPECT_EQ(b->image(kDisabled), icon);
    EXPECT_EQ(b->backgroundImage(kNormal), nullptr);
}

TEST(ButtonTest, DefaultTitleColoursDependOnTheType) {
    auto custom = std::make_shared<Button>(ButtonType::Custom);
    EXPECT_EQ(custom->currentTitleColor(), Color::white());
    auto system = std::make_shared<Button>(ButtonType::System);
    system->setTintColor(Color::fromHex("#58a6ff"));
    EXPECT_EQ(system->currentTitleColor().hexString(), "#58a6ff");
    // Disabled takes a fixed grey in place of the tint when no colour was set for the state.
    system->setEnabled(false);
    EXPECT_EQ(system->currentTitleColor(), Color::white(0.56));
}

// A system button's title is drawn in the tint it inherits, whether the
// button joins a tinted bar or the bar's tint changes after it was added.
TEST(ButtonTest, ASystemTitleFollowsTheInheritedTint) {
    auto bar = std::make_shared<View>(Rect{0, 0, 200, 44});
    bar->setTintColor(Color::white());
    auto button = std::make_shared<Button>(ButtonType::System);
    button->setTitle("Records");
    bar->addSubview(button);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white());
    bar->setTintColor(Color::fromHex("#ff6255"));
    EXPECT_EQ(button->titleLabel()->textColor().hexString(), "#ff6255");
    // A colour set for Normal outranks the tint, so later changes to the bar no longer reach the
    // title.
    button->setTitleColor(Color::black());
    bar->setTintColor(Color::white());
    EXPECT_EQ(button->titleLabel()->textColor(), Color::black());
}

// A two-line title too wide for its button wraps at a word and shows both
// lines; a one-line title keeps one line's height and is cut instead.
TEST(ButtonTest, ATwoLineTitleThatDoesNotFitTakesItsSecondLine) {
    auto b = std::make_shared<Button>(Rect{0, 0, 130, 55});
    b->titleLabel()->setFont(ui::Font::systemFont(13));
    b->setTitle("Coffee and Snacks Bar");
    b->setTitleEdgeInsets({5, 5, 5, 5});
    b->layoutIfNeeded();
    const double oneLine = b->titleLabel()->frame().height();
    // The insets leave 130 - 5 - 5 = 120 for the title, running from x 5 to 125.
    EXPECT_LE(b->titleLabel()->frame().width(), 120);

    b->titleLabel()->setNumberOfLines(2);
    b->titleLabel()->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    const Rect title = b->titleLabel()->frame();
    EXPECT_GT(title.height(), oneLine * 1.5);
    EXPECT_LE(title.width(), 120);
    EXPECT_GE(title.minX(), 5);
    EXPECT_LE(title.maxX(), 125);
}

TEST(ButtonTest, LaysOutImageAndTitleAsACentredPair) {
    // With no insets the pair is 20 + 15 = 35 wide, leaving 65, so the image starts at 32.5 and
    // the title at 52.5. Each is centred vertically by itself: (44 - 20) / 2 = 12 and (44 - 12) /
    // 2 = 16.
    auto b = std::make_shared<Button>(Rect{0, 0, 100, 44});
    b->titleLabel()->setFont(ui::Font::systemFont(10));
    b->setTitle("OK");  // 14.45 wide, label 15 x 12
    b->setImage(ui::Image::solid({20, 20}, Color::black()));

    struct Case {
        const char* what;
        ui::EdgeInsets content, title, image;
        ui::ContentHorizontalAlignment align;
        Rect expectedImage, expectedTitle;
    };
    using A = ui::ContentHorizontalAlignment;
    // Insets run top, left, bottom, right. A left title inset of 10 moves the centred title by
    // only half, to 57.5; pairing it with -10 on the right moves it the full 10, to 62.5. A left
    // content inset of 20 leaves 80, so the image starts at 20 + (80 - 35) / 2 = 42.5. Aligned
    // right, the title starts at 100 - 15 = 85 and the image at 85 - 20 - 6 = 59.
    const Case cases[] = {
        {"centred", {}, {}, {}, A::Center, {32.5, 12, 20, 20}, {52.5, 16, 15, 12}},
        {"title inset left",
         {},
         {0, 10, 0, 0},
         {},
         A::Center,
         {32.5, 12, 20, 20},
         {57.5, 16, 15, 12}},
        {"title moved right",
         {},
         {0, 10, 0, -10},
         {},
         A::Center,
         {32.5, 12, 20, 20},
         {62.5, 16, 15, 12}},
        {"image moved up", {}, {}, {-4, 0, 4, 0}, A::Center, {32.5, 8, 20, 20}, {52.5, 16, 15, 12}},
        {"content inset", {0, 20, 0, 0}, {}, {}, A::Center, {42.5, 12, 20, 20}, {62.5, 16, 15, 12}},
        {"left", {0, 8, 0, 0}, {0, 5, 0, 0}, {}, A::Left, {8, 12, 20, 20}, {33, 16, 15, 12}},
        {"right", {}, {}, {0, 0, 0, 6}, A::Right, {59, 12, 20, 20}, {85, 16, 15, 12}},
    };
    // One button serves all cases, so every round sets all four properties to keep the previous
    // case from leaking in.
    for (const auto& c : cases) {
        b->setContentEdgeInsets(c.content);
        b->setTitleEdgeInsets(c.title);
        b->setImageEdgeInsets(c.image);
        b->setContentHorizontalAlignment(c.align);
        b->layoutIfNeeded();
        EXPECT_EQ(b->imageView()->frame(), c.expectedImage) << c.what;
        EXPECT_EQ(b->titleLabel()->frame(), c.expectedTitle) << c.what;
    }

    // Content insets add 3 + 5 = 8 to the width and 2 + 4 = 6 to the height of the taller image.
    // The image inset left over from the last case adds nothing.
    b->setContentEdgeInsets({2, 3, 4, 5});
    EXPECT_EQ(b->sizeThatFits({}), (ui::Size{20 + 15 + 8, 20 + 6}));

    // A title wider than the room left is narrowed to it.
    b->setContentEdgeInsets({});
    b->setTitleEdgeInsets({});
    b->setImageEdgeInsets({});
    b->setContentHorizontalAlignment(A::Center);
    b->setTitle("A much longer title than fits");
    b->layoutIfNeeded();
    // The image keeps its 20 and the title gets the remaining 100 - 20 = 80, so the pair fills the
    // button from x 0.
    EXPECT_EQ(b->titleLabel()->frame().width(), 80);
    EXPECT_EQ(b->imageView()->frame().x(), 0);
}

// Target whose methods write to a log it doesn't own. save notes whether the sender was
// highlighted at that moment, which tells touch-down from touch-up; cancel shows that a method
// without a sender can be registered too.
struct Host {
    std::vector<std::string>* log;
    void save(ui::Control& sender) {
        log->push_back(sender.isHighlighted() ? "save(highlighted)" : "save");
    }
    void cancel() { log->push_back("cancel"); }
};

TEST(ControlTest, ActionsRunInOrderForTheirEvents) {
    std::vector<std::string> log;
    auto b = std::make_shared<Button>(Rect{0, 0, 50, 50});
    auto host = std::make_shared<Host>(Host{&log});
    b->addAction([&](ui::Control&) { log.push_back("first"); }, ControlEvents::TouchUpInside);
    b->addTarget(host, &Host::save, ControlEvents::TouchUpInside | ControlEvents::TouchDown);
    b->addAction([&](ui::Control& c) { log.push_back(c.isHighlighted() ? "down" : "down?"); },
                 ControlEvents::TouchDown);
    b->addTarget(host, &Host::save, ControlEvents::TouchUpInside);  // same target and method
    b->addTarget(host, &Host::cancel, ControlEvents::ValueChanged);

    EXPECT_TRUE(b->tap());
    // Touch-down comes first, with the button highlighted, and runs save before "down" as they
    // were added. Highlighting has ended by touch-up, which runs "first" and then a single save,
    // since the repeated registration adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"save(highlighted)", "down", "first", "save"}));
    EXPECT_FALSE(b->isHighlighted());

    log.clear();
    b->sendActionsForControlEvents(ControlEvents::ValueChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));

    log.clear();
    // Only the touch-down part of the registration goes; save keeps its place after "first" for
    // touch-up.
    b->removeTarget(host.get(), ControlEvents::TouchDown);
    b->tap();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "first", "save"}));

    log.clear();
    // This drops the last strong reference, as the button doesn't keep its targets alive.
    host.reset();  // a target that is gone is skipped
    b->tap();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "first"}));

    log.clear();
    // A null target matches everything, the plain actions included.
    b->removeTarget(nullptr, ControlEvents::AllEvents);
    b->tap();
    EXPECT_TRUE(log.empty());
}

TEST(ControlTest, AnActionMayRemoveALaterOneOrTheControl) {
    std::vector<std::string> log;
    auto parent = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    auto b = std::make_shared<Button>(Rect{0, 0, 50, 50});
    parent->addSubview(b);
    // Declared ahead of the first action, which captures it by reference, because the token exists
    // only once the second action is added.
    ui::ActionToken later;
    b->addAction(
        [&](ui::Control& c) {
            log.push_back("first");
            c.removeAction(later);
            c.removeFromSuperview();
        },
        ControlEvents::TouchUpInside);
    later =
        b->addAction([&](ui::Control&) { log.push_back("later"); }, ControlEvents::TouchUpInside);
    std::weak_ptr<Button> weak = b;
    // The parent is now the only owner, and the action takes the button out of it. The temporary
    // from lock() keeps the button alive through the tap; once that statement ends, nothing does.
    b.reset();
    weak.lock()->tap();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(weak.expired());
}

TEST(ControlTest, TapsReachOnlyEnabledVisibleControls) {
    int taps = 0;
    auto parent = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    auto b = std::make_shared<Button>(Rect{0, 0, 50, 50});
    parent->addSubview(b);
    b->addAction([&](ui::Control&) { ++taps; }, ControlEvents::TouchUpInside);

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    // Each case undoes its own change, so the next one blocks the tap by itself. The successful
    // tap after the loop confirms that everything was restored.
    const Case cases[] = {
        {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"hidden", [&] { b->setHidden(true); }, [&] { b->setHidden(false); }},
        {"parent hidden", [&] { parent->setHidden(true); }, [&] { parent->setHidden(false); }},
        {"parent not interactive", [&] { parent->setUserInteractionEnabled(false); },
         [&] { parent->setUserInteractionEnabled(true); }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_FALSE(b->tap()) << c.what;
        c.undo();
    }
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(b->tap());
    EXPECT_EQ(taps, 1);
}

TEST(SwitchTest, TapFlipsAndReportsCodeDoesNot) {
    auto s = std::make_shared<ui::Switch>(Rect{10, 10, 200, 200});
    // The position is kept, but the requested 200 x 200 gives way to the switch's own fixed size.
    EXPECT_EQ(s->frame(), (Rect{10, 10, 51, 31}));
    std::vector<bool> seen;
    s->addAction([&](ui::Control& c) { seen.push_back(static_cast<ui::Switch&>(c).isOn()); },
                 ControlEvents::ValueChanged);
    // Setting the value from code reports nothing. The two taps then go from on to off and back,
    // and the action already sees the flipped value.
    s->setOn(true);
    EXPECT_TRUE(seen.empty());
    s->tap();
    s->tap();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    s->setEnabled(false);
    EXPECT_FALSE(s->tap());
    EXPECT_TRUE(s->isOn());
}

TEST(ActivityIndicatorTest, HidesWhenStopped) {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Large);
    EXPECT_EQ(spinner->frame().size, (ui::Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Turning the option off while the spinner is stopped has to show it at once, without another
    // start.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

}  // namespace
