/*
 * Drives text fields and text views the way a user would, through typed text, key presses and
 * taps, and checks what changes, who is asked and who is told. Input takes one path: a key press
 * reaches the window, may match a key command on the responder chain, and otherwise edits the
 * first responder after its delegate has agreed. Text set by code bypasses that path. Input works
 * only on a view that is editing, so tests first tap, call typeText or make the view first
 * responder. The notification center and the clipboard provider outlive a test, so whatever a test
 * installs there must be taken out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Dump.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

using ui::Rect;
using ui::TextField;
using Log = std::vector<std::string>;

// A delegate that logs and can refuse.
class FieldDelegate : public ui::TextFieldDelegate {
  public:
    Log log;
    bool allowBegin = true;
    bool allowEnd = true;
    // Counted in UTF-16 units. The default is longer than any text typed here, so only tests that
    // lower it see refusals.
    size_t maxLength = 100;

    bool textFieldShouldBeginEditing(TextField&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        log.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { log.push_back("didEnd"); }
    // Logs before it decides, so a refused change is in the log too. With a limit of 4 and four
    // units in the field, inserting "c" gives 4 - 0 + 1 = 5 and is refused.
    bool shouldChangeCharactersInRange(TextField& f, fnd::Range range,
                                       const std::string& replacement) override {
        log.push_back("change " + std::to_string(range.location) + "+" +
                      std::to_string(range.length) + " \"" + replacement + "\"");
        // The usual length limit, counted in UTF-16 units.
        return fnd::text::length(f.text()) - range.length + fnd::text::length(replacement) <=
               maxLength;
    }
    // Resigning in here runs shouldEnd and didEnd before this method returns, which is why
    // "return" comes first in the log.
    bool textFieldShouldReturn(TextField& f) override {
        log.push_back("return");
        f.resignFirstResponder();
        return false;
    }
};

class TextInputTest : public ::testing::Test {
  protected:
    // Puts the field in the window, since a field in no window cannot become first responder.
    // Without a delegate nothing is logged and nothing is refused by one.
    std::shared_ptr<TextField> field(const std::shared_ptr<FieldDelegate>& d = nullptr) {
        auto f = std::make_shared<TextField>(Rect{10, 100, 200, 30});
        if (d) f->setDelegate(d);
        window->addSubview(f);
        return f;
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

TEST_F(TextInputTest, TypingGoesThroughShouldChangeWhichMayVeto) {
    auto d = std::make_shared<FieldDelegate>();
    d->maxLength = 4;
    auto f = field(d);
    // Stores the text as it stands when the event arrives, which proves that the event follows the
    // change.
    Log events;
    f->addAction([&](ui::Control&) { events.push_back("changed:" + f->text()); },
                 ui::ControlEvents::EditingChanged);

    // insertText needs a field that is already editing, while typeText on the next line begins
    // editing by itself. That is where "shouldBegin" and "didBegin" in the log come from.
    EXPECT_FALSE(f->insertText("x"));               // not editing: no keyboard
    EXPECT_TRUE(f->typeText("a\xF0\x9F\x98\x80"));  // "a" then an emoji (two UTF-16 units)
    // Characters are offered one at a time, so the result is false although "b" stays in the text.
    EXPECT_FALSE(f->typeText("bc"));                // "b" fits, "c" would make 5 units
    EXPECT_EQ(f->text(),
              "a\xF0\x9F\x98\x80"
              "b");
    // The emoji fills units 1 and 2, so "b" is offered at 3 and the refused "c" at 4.
    EXPECT_EQ(d->log,
              (Log{"shouldBegin", "didBegin", "change 0+0 \"a\"", "change 1+0 \"\xF0\x9F\x98\x80\"",
                   "change 3+0 \"b\"", "change 4+0 \"c\""}));
    // Four characters were offered but only three events came: a refused change sends none.
    EXPECT_EQ(events, (Log{"changed:a", "changed:a\xF0\x9F\x98\x80",
                           "changed:a\xF0\x9F\x98\x80"
                           "b"}));

    // Backspace removes a whole character; a refused change keeps the text.
    d->log.clear();
    // A selection of one unit is what gets deleted, here the "b" at 3.
    f->setSelectedRange({3, 1});
    EXPECT_TRUE(f->deleteBackward());
    // With only a caret at 3, the deletion reaches back over both units of the emoji, giving range
    // 1+2. Removing one unit would leave half a surrogate pair.
    f->setSelectedRange({3, 0});
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_EQ(d->log, (Log{"change 3+1 \"\"", "change 1+2 \"\""}));
    EXPECT_EQ(f->text(), "a");
    // Even replacing the whole text with "z" would leave one unit, so a limit of 0 refuses it.
    d->maxLength = 0;
    EXPECT_FALSE(f->insertText("z"));
    EXPECT_EQ(f->text(), "a");

    // Text set by code asks and tells nobody.
    d->log.clear();
    events.clear();
    f->setText("set");
    EXPECT_TRUE(d->log.empty());
    EXPECT_TRUE(events.empty());

    // Return: the delegate ends editing itself.
    EXPECT_TRUE(window->pressKey(ui::KeyCommand::kInputReturn));
    // The key counts as handled even though the delegate returned false.
    EXPECT_EQ(d->log, (Log{"return", "shouldEnd", "didEnd"}));
    EXPECT_FALSE(f->isEditing());
}

// The dump is the only place where the text is hidden. It shows one bullet per character: the text
// has seven bytes but six characters, as the accented letter takes two bytes, so six bullets are
// expected.
TEST_F(TextInputTest, SecureTextNeverShowsInTheDump) {
    auto f = field();
    f->setSecureTextEntry(true);
    f->setPlaceholder("Passcode");
    EXPECT_NE(ui::dumpTree(*f).find("placeholder=\"Passcode\""), std::string::npos);
    // typeText also begins editing, hence the word "editing" in the dump expected below.
    f->typeText("s3cr\xC3\xA9t");
    const std::string dump = ui::dumpTree(*window);
    EXPECT_EQ(dump.find("s3cr"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"\u2022\u2022\u2022\u2022\u2022\u2022\" placeholder=\"Passcode\" "
                        "secure editing"),
              std::string::npos)
        << dump;
    EXPECT_EQ(f->text(), "s3cr\xC3\xA9t");  // the program still reads it

    auto tv = std::make_shared<ui::TextView>(Rect{0, 0, 100, 100});
    window->addSubview(tv);
    tv->setSecureTextEntry(true);
    // Set by code rather than typed, to show that masking does not depend on how the text got in.
    tv->setText("hidden words");
    EXPECT_EQ(ui::dumpTree(*tv).find("hidden"), std::string::npos);
}

TEST_F(TextInputTest, OneFirstResponderPerWindowAndTheKeyboardFollows) {
    Log notes;
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::vector<fnd::ObserverToken> tokens;
    for (const char* name :
         {ui::Keyboard::kWillShowNotification, ui::Keyboard::kDidShowNotification,
          ui::Keyboard::kWillHideNotification}) {
        // name is captured by value because the loop variable changes, and notes by reference. A
        // notification without an end frame is logged as "?" instead of dereferencing null.
        tokens.push_back(center.addObserver(name, [&notes, name](const fnd::Notification& n) {
            const auto* end = n.info<ui::Rect>(ui::Keyboard::kFrameEndKey);
            notes.push_back(std::string(name) + " " + (end ? ui::toString(*end) : "?"));
        }));
    }

    auto d1 = std::make_shared<FieldDelegate>();
    auto d2 = std::make_shared<FieldDelegate>();
    auto a = field(d1);
    auto b = field(d2);
    auto outside = std::make_shared<TextField>();
    EXPECT_FALSE(outside->becomeFirstResponder());  // in no window

    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), a);
    // The will-show note is posted within becomeFirstResponder, while did-show needs the run loop
    // to pass the animation time. The frame ends at 550 + 294 = 844, the bottom of the window.
    EXPECT_EQ(notes, (Log{"KeyboardWillShow (0,550,390,294)"}));
    mbtest::pump(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(notes.back(), "KeyboardDidShow (0,550,390,294)");
    EXPECT_TRUE(ui::Keyboard::isVisible());

    // The current responder may refuse to let go.
    d1->allowEnd = false;
    // The newcomer is asked first and the current responder second. So d2 logs "shouldBegin" but
    // no "didBegin" when d1 refuses.
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_EQ(d2->log, (Log{"shouldBegin"}));
    d1->allowEnd = true;
    d2->allowBegin = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());

    // Moving between inputs keeps the keyboard up.
    d2->allowBegin = true;
    notes.clear();
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    // A switch posts will-show again and no will-hide, so an observer must cope with repeated
    // will-show notes.
    EXPECT_EQ(notes, (Log{"KeyboardWillShow (0,550,390,294)"}));

    // Leaving the window ends editing without asking.
    notes.clear();
    // Set to refuse on purpose: the view still loses its editing, and only "didEnd" is logged
    // because shouldEnd is not called.
    d2->allowEnd = false;
    d2->log.clear();
    b->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(d2->log, (Log{"didEnd"}));
    EXPECT_EQ(notes, (Log{"KeyboardWillHide (0,844,390,294)"}));
    EXPECT_FALSE(ui::Keyboard::isVisible());

    // endEditing resigns the responder below a view.
    a->becomeFirstResponder();
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_EQ(window->firstResponder(), nullptr);
    // The observers write into notes, a local of this test, and the center lives on. Left in
    // place, they would write to a destroyed vector at the next keyboard change.
    for (auto t : tokens) center.removeObserver(t);
}

TEST_F(TextInputTest, KeyCommandsRunUpTheResponderChain) {
    struct Screen : ui::ViewController {};
    auto screen = std::make_shared<Screen>();
    window->setRootViewController(screen);
    Log ran;
    screen->addKeyCommand({"8", ui::KeyModifierFlags::Shift, "multiply",
                           [&](const ui::KeyCommand& k) { ran.push_back(k.action); }});
    screen->addKeyCommand({"\r", ui::KeyModifierFlags::None, "enter",
                           [&](const ui::KeyCommand& k) { ran.push_back(k.action); }});

    // Without a first responder the front screen takes keys.
    EXPECT_TRUE(window->pressKey("8", ui::KeyModifierFlags::Shift));
    // Modifiers must match exactly, and with no field editing there is nothing to type into, so
    // the key goes unhandled.
    EXPECT_FALSE(window->pressKey("8"));
    // With a field of the screen editing, the command still wins over typing,
    // and other keys type.
    auto f = std::make_shared<TextField>(Rect{0, 0, 100, 30});
    screen->view()->addSubview(f);
    f->becomeFirstResponder();
    // The field's text is just "7" afterwards, so the matched "8" was not typed as well.
    EXPECT_TRUE(window->pressKey("8", ui::KeyModifierFlags::Shift));
    EXPECT_TRUE(window->pressKey("7"));
    EXPECT_EQ(f->text(), "7");
    EXPECT_TRUE(window->pressKey("\r"));
    EXPECT_EQ(ran, (Log{"multiply", "multiply", "enter"}));

    // Removal matches input, modifiers and action.
    screen->removeKeyCommand({"8", ui::KeyModifierFlags::Shift, "multiply", {}});
    EXPECT_EQ(screen->keyCommands().size(), 1u);
}

// The clipboard of a desktop, as a window back end would install it.
class FakeClipboard {
  public:
    // Both callbacks capture this, so the object must stay at its address for as long as the
    // provider is installed.
    FakeClipboard() {
        ui::TextClipboard::setProvider({[this] { return held; },
                                        [this](std::string_view t) { held = std::string(t); }});
    }
    // Takes the provider out again, or a later test would call into a destroyed object.
    ~FakeClipboard() { ui::TextClipboard::setProvider({}); }
    // No value means that nothing was ever copied, which differs from an empty string.
    std::optional<std::string> held;
};

TEST_F(TextInputTest, ATapBeginsEditingAndComposingTextWaitsForTheInputMethodsChoice) {
    auto d = std::make_shared<FieldDelegate>();
    auto f = field(d);
    f->setText("값 ");
    EXPECT_FALSE(f->setMarkedText("ㅎ")) << "not editing";
    // The point lies inside the helper's field, which spans x 10 to 210 and y 100 to 130.
    EXPECT_TRUE(ui::Touch::tap(*window, {50, 115}));
    ASSERT_TRUE(f->isEditing());

    // Composing a syllable shows it, changes nothing and tells nobody.
    d->log.clear();
    // Each call replaces the previous marked text, so only the last syllable shows in the dump.
    EXPECT_TRUE(f->setMarkedText("ㅎ"));
    EXPECT_TRUE(f->setMarkedText("하"));
    EXPECT_TRUE(f->setMarkedText("한"));
    EXPECT_EQ(f->text(), "값 ");
    EXPECT_NE(ui::dumpTree(*f).find("marked=\"한\""), std::string::npos) << ui::dumpTree(*f);
    EXPECT_TRUE(d->log.empty());

    // The input method's choice arrives as typed text in its place.
    EXPECT_TRUE(window->pressKey("한"));
    EXPECT_EQ(f->text(), "값 한");
    EXPECT_EQ(f->markedText(), "");
    // One change for the finished syllable, at 2 because "값 " is two units long. The marked steps
    // were not offered.
    EXPECT_EQ(d->log, (Log{"change 2+0 \"한\""}));

    // A composition left when editing ends is dropped.
    f->setMarkedText("ㄱ");
    f->resignFirstResponder();
    EXPECT_EQ(f->text(), "값 한");
    EXPECT_EQ(ui::dumpTree(*f).find("marked="), std::string::npos);
}

TEST_F(TextInputTest, CommandKeysSelectCopyCutAndPasteThroughTheClipboard) {
    FakeClipboard clipboard;
    using ui::KeyModifierFlags;
    auto d = std::make_shared<FieldDelegate>();
    auto f = field(d);
    f->typeText("coffee 4500");
    // The shortcut reports false when there is nothing to copy, and leaves the clipboard alone.
    EXPECT_FALSE(window->pressKey("c", KeyModifierFlags::Command)) << "nothing selected";
    EXPECT_FALSE(clipboard.held);

    EXPECT_TRUE(window->pressKey("a", KeyModifierFlags::Command));
    EXPECT_TRUE(window->pressKey("c", KeyModifierFlags::Command));
    EXPECT_EQ(clipboard.held, "coffee 4500");
    // The selection made before the copy is still there for the cut.
    EXPECT_TRUE(window->pressKey("x", KeyModifierFlags::Command));
    EXPECT_EQ(f->text(), "");

    // A pasted line break would break the one line: it becomes a space.
    clipboard.held = "tea\n3000";
    // Cleared so that the log holds the paste alone. It arrives as a single change, unlike
    // typeText, which offers each character.
    d->log.clear();
    EXPECT_TRUE(window->pressKey("v", KeyModifierFlags::Command));
    EXPECT_EQ(f->text(), "tea 3000");
    EXPECT_EQ(d->log, (Log{"change 0+0 \"tea 3000\""})) << "a paste is offered like typing";

    // Control-V is not the shortcut; a secure field copies nothing out.
    EXPECT_FALSE(window->pressKey("v", KeyModifierFlags::Control));
    f->setSecureTextEntry(true);
    clipboard.held.reset();
    // Select first, because a copy with nothing selected is refused in an ordinary field too.
    window->pressKey("a", KeyModifierFlags::Command);
    EXPECT_FALSE(window->pressKey("c", KeyModifierFlags::Command));
    EXPECT_FALSE(window->pressKey("x", KeyModifierFlags::Command));
    EXPECT_FALSE(clipboard.held);
    // The refused cut must not delete the text either.
    EXPECT_EQ(f->text(), "tea 3000");
}

TEST_F(TextInputTest, ATextViewTakesTapsCompositionAndPastesWithLineBreaks) {
    FakeClipboard clipboard;
    auto v = std::make_shared<ui::TextView>(Rect{10, 200, 200, 100});
    window->addSubview(v);
    EXPECT_TRUE(ui::Touch::tap(*window, {50, 250}));
    ASSERT_TRUE(v->isEditing());
    EXPECT_TRUE(v->setMarkedText("ㄴ"));
    EXPECT_TRUE(window->pressKey("나"));
    // Unlike a text field, the text view keeps the line break of a paste.
    clipboard.held = "\n메모";
    EXPECT_TRUE(window->pressKey("v", ui::KeyModifierFlags::Command));
    EXPECT_EQ(v->text(), "나\n메모");
    EXPECT_EQ(v->markedText(), "");
}

}  // namespace
