#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Render.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/window/DesktopWindow.h"
#include "support/TempHome.h"
#include "support/xdisplay/XDisplay.h"

// Last: Xlib's macros clash with gtest's and the toolkit's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Always
#undef Bool
#undef Status
#undef Success

namespace {

using desktop::DesktopWindow;
using ui::Point;
using ui::Rect;
using ui::Size;

TEST(ChooseScaleTest, TheDesktopsScaleWithinWhatFits) {
    const Size phone{390, 844};
    const Size fullHd{1920, 1040};
    struct Case {
        const char* gdk;
        std::optional<double> dpi;
        std::optional<Size> usable;
        double scale;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, fullHd, 1},         // nothing said: 1
        {"2", std::nullopt, Size{3840, 2100}, 2},   // GDK_SCALE
        {"2", 96.0, Size{3840, 2100}, 2},           // GDK_SCALE before Xft.dpi
        {nullptr, 144.0, Size{3840, 2100}, 1.5},    // Xft.dpi / 96
        {"x", 192.0, Size{3840, 2100}, 2},          // a bad GDK_SCALE is passed over
        {"9", std::nullopt, fullHd, 1},             // out of range
        {"2", std::nullopt, fullHd, 1},             // 1688 pixels high would not fit
        {nullptr, std::nullopt, Size{1366, 700}, 0.75},  // a small screen: smaller than 1
        {nullptr, std::nullopt, Size{300, 200}, 0.5},    // never below a half
        {nullptr, 120.0, std::nullopt, 1.25},       // no usable area known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop::chooseScale(c.gdk, c.dpi, phone, c.usable), c.scale)
            << (c.gdk ? c.gdk : "-") << " " << c.dpi.value_or(0);
    }
}

// Rows of alternating colours, so a scroll shows in the pixels.
class Stripes : public ui::TableViewDataSource {
  public:
    int numberOfRowsInSection(ui::TableView&, int) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->setBackgroundColor(ui::Color::white(path.row % 2 ? 0.6 : 0.95));
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
};

// A toolkit window with a list above and a text field below, shown on a
// private X server and driven with xdotool as a person would.
class DesktopWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = new mbtest::XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!server->available()) GTEST_SKIP() << "no X display for the window tests: " << server->why();
        ::unsetenv("GDK_SCALE");
        // Typed text other than Latin-1 needs a UTF-8 character type, as desktops set.
        ::setenv("LC_CTYPE", "C.UTF-8", 1);
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        window->setBackgroundColor(ui::Color::white());
        table = std::make_shared<ui::TableView>(Rect{0, 0, 320, 400});
        table->setRowHeight(40);
        table->setDataSource(stripes);
        window->addSubview(table);
        field = std::make_shared<ui::TextField>(Rect{10, 420, 300, 40});
        field->setBorderStyle(ui::TextBorderStyle::Line);
        window->addSubview(field);
        window->makeKeyAndVisible();
        table->reloadData();
        std::string error;
        shown = DesktopWindow::open(window, {"window-test", 1.0}, &error);
        ASSERT_TRUE(shown) << error;
        id = server->findWindow("window-test");
        ASSERT_TRUE(id);
        ASSERT_TRUE(showsItsPicture()) << "the display server shows the toolkit's picture";
    }

    void TearDown() override {
        shown.reset();
        fnd::RunLoop::main().discardPending();
    }

    // Lets the main loop serve the window until the display server shows the
    // toolkit's own picture of it (up to 10 s).
    bool showsItsPicture() {
        const Size size = window->frame().size;
        const int width = int(size.width), height = int(size.height);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        if (!ui::renderToPixels(*window, reinterpret_cast<unsigned char*>(pixels.data()), width,
                                height, width * 4, 1))
            return false;
        mbtest::Picture expected;
        expected.width = width;
        expected.height = height;
        // The window is opaque: its colour is the pixel's without alpha.
        for (const uint32_t pixel : pixels) expected.pixels.push_back(pixel & 0xFFFFFFu);
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        do {
            fnd::RunLoop::main().runOnce(0.02);
            if (server->capture(*id) == expected) return true;
        } while (Clock::now() < giveUp);
        return false;
    }
    // Lets the main loop serve the window until it has been quiet for a while.
    void settle(double seconds = 0.3) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        while (Clock::now() < end) fnd::RunLoop::main().runOnce(0.02);
    }
    // Runs xdotool while the loop serves the window: a typed character
    // outside the keymap is mapped for the moment it is pressed only.
    void act(const std::vector<std::string>& args) {
        std::atomic<bool> done{false};
        bool ok = false;
        std::thread tool([&] {
            ok = server->xdotool(args);
            done = true;
        });
        while (!done) fnd::RunLoop::main().runOnce(0.005);
        tool.join();
        EXPECT_TRUE(ok);
        settle(0.1);
    }
    std::optional<mbtest::Picture> picture() { return server->capture(*id); }
    std::string w() const { return std::to_string(*id); }

    static mbtest::XvfbServer* server;
    mbtest::TempHome home;
    std::shared_ptr<Stripes> stripes = std::make_shared<Stripes>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::TextField> field;
    std::unique_ptr<DesktopWindow> shown;
    std::optional<uint64_t> id;
};

mbtest::XvfbServer* DesktopWindowTest::server = nullptr;

TEST_F(DesktopWindowTest, TheWindowShowsTheToolkitsPictureAndIdleCostsNoFrames) {
    const auto png = home.path() / "window.png";
    ASSERT_TRUE(ui::renderToPng(*window, png, 1));
    const auto expected = mbtest::readPng(png);
    ASSERT_TRUE(expected);
    const auto seen = server->captureWhenSettled(*id, &*expected);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->differences(*expected), 0u);

    // A loaded display server may still send an exposure after the first
    // picture: idle starts once no frame came for a while.
    uint64_t frames = shown->frameCount();
    for (int i = 0; i < 20; ++i) {
        settle(0.3);
        if (shown->frameCount() == frames) break;
        frames = shown->frameCount();
    }
    settle(0.5);
    EXPECT_EQ(shown->frameCount(), frames) << "nothing changed, nothing drawn";
    window->setBackgroundColor(ui::Color::black());
    settle(0.1);
    EXPECT_EQ(shown->frameCount(), frames + 1);
}

TEST_F(DesktopWindowTest, APressDragScrollsTheListAndTheWheelScrollsIt) {
    const auto before = picture();
    ASSERT_TRUE(before);
    // Press, move up 200 pixels in steps, rest, let go.
    act({"mousemove", "--window", w(), "160", "300", "mousedown", "1"});
    for (int y = 280; y >= 100; y -= 20) act({"mousemove", "--window", w(), "160", std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    act({"mouseup", "1"});
    EXPECT_EQ(table->contentOffset(), (Point{0, 200}));
    const auto after = server->captureWhenSettled(*id);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->rowsEqualShifted(*before, 0, 200, 200)) << "the rows moved up 200 pixels";

    // The wheel: each notch down scrolls on, over the list only.
    act({"mousemove", "--window", w(), "160", "200", "click", "5"});
    EXPECT_GT(table->contentOffset().y, 200);
    const double offset = table->contentOffset().y;
    act({"mousemove", "--window", w(), "160", "440", "click", "5"});
    EXPECT_EQ(table->contentOffset().y, offset);
}

TEST_F(DesktopWindowTest, TypedTextReachesTheFieldThroughTheClickThatFocusedIt) {
    act({"mousemove", "--window", w(), "100", "440", "click", "1"});
    ASSERT_TRUE(field->isEditing());
    act({"type", "--delay", "20", "Tea 3000"});
    act({"key", "BackSpace"});
    EXPECT_EQ(field->text(), "Tea 300");
    // xdotool maps a character outside the keymap only around its key press;
    // a long delay keeps the mapping while a loaded machine reads the event.
    act({"type", "--delay", "300", "커피"});
    EXPECT_EQ(field->text(), "Tea 300커피");

    // Copy and paste go through the desktop's clipboard.
    act({"key", "ctrl+a", "ctrl+c"});
    act({"key", "End"});
    char* clip = SDL_GetClipboardText();
    ASSERT_TRUE(clip);
    EXPECT_STREQ(clip, "Tea 300커피");
    SDL_free(clip);
    SDL_SetClipboardText("4500");
    act({"key", "ctrl+v"});
    EXPECT_EQ(field->text(), "4500");
}

TEST_F(DesktopWindowTest, ComposingTextShowsUnderlinedUntilTheInputMethodCommits) {
    field->becomeFirstResponder();
    settle();
    // What an input method hands over while a Hangul syllable is built.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "하");
    SDL_PushEvent(&editing);
    shown->processEvents();
    EXPECT_EQ(field->markedText(), "하");
    EXPECT_EQ(field->text(), "");
    const uint64_t frames = shown->frameCount();
    settle(0.1);
    EXPECT_GT(shown->frameCount(), frames) << "the composition shows";

    SDL_Event committed{};
    committed.type = SDL_TEXTINPUT;
    std::snprintf(committed.text.text, sizeof committed.text.text, "%s", "한");
    SDL_PushEvent(&committed);
    shown->processEvents();
    EXPECT_EQ(field->text(), "한");
    EXPECT_EQ(field->markedText(), "");
}

// One event of an input method's session, as SDL hands them over: a key
// press the display server saw (before the input method), a key SDL passed
// on, its text or a commit, the composing text.
struct ImeStep {
    enum Kind { Press, KeyDown, Text, Editing } kind;
    const char* what;  // a keysym name for Press and KeyDown, else the text
    bool shift = false;
};

// Pushes the steps through the window as one batch, as SDL queues them.
class ImeSession {
  public:
    ImeSession() : display_(XOpenDisplay(nullptr)) {}
    ~ImeSession() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }

    void push(const std::vector<ImeStep>& steps) {
        msgs_.clear();
        msgs_.reserve(steps.size());
        for (const ImeStep& step : steps) {
            SDL_Event e{};
            const KeySym sym = XStringToKeysym(step.what);
            switch (step.kind) {
                case ImeStep::Press: {
                    SDL_SysWMmsg& msg = msgs_.emplace_back();
                    SDL_VERSION(&msg.version);
                    msg.subsystem = SDL_SYSWM_X11;
                    XKeyEvent& key = msg.msg.x11.event.xkey;
                    key.type = KeyPress;
                    key.display = display_;
                    key.keycode = XKeysymToKeycode(display_, sym);
                    key.state = step.shift ? ShiftMask : 0;
                    e.type = SDL_SYSWMEVENT;
                    e.syswm.msg = &msg;
                    break;
                }
                case ImeStep::KeyDown:
                    e.type = SDL_KEYDOWN;
                    e.key.keysym.sym = sym == XK_Return      ? SDLK_RETURN
                                       : sym == XK_BackSpace ? SDLK_BACKSPACE
                                                             : SDL_Keycode(sym);
                    break;
                case ImeStep::Text:
                    e.type = SDL_TEXTINPUT;
                    std::snprintf(e.text.text, sizeof e.text.text, "%s", step.what);
                    break;
                case ImeStep::Editing:
                    e.type = SDL_TEXTEDITING;
                    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", step.what);
                    break;
            }
            SDL_PushEvent(&e);
        }
    }

  private:
    Display* display_;
    std::vector<SDL_SysWMmsg> msgs_;
};

// ibus-hangul in Hangul mode, as recorded under Xvfb: a syllable composed
// from g, k, s ("한"), then a key that ends it. The input method takes that
// key, commits the syllable and sends the key back, which SDL drops.
std::vector<ImeStep> syllableThen(const char* key) {
    return {{ImeStep::Press, "g"},    {ImeStep::Editing, "ㅎ"}, {ImeStep::Press, "k"},
            {ImeStep::Editing, "하"}, {ImeStep::Press, "s"},    {ImeStep::Editing, "한"},
            {ImeStep::Press, key},    {ImeStep::Editing, ""},   {ImeStep::Text, "한"},
            {ImeStep::Editing, ""},   {ImeStep::Editing, ""}};
}

// The same with the key let through before the commit, as recorded in
// the program's window: SDL hands the key and its text over first.
std::vector<ImeStep> syllablePassingOn(const char* key, const char* text) {
    return {{ImeStep::Press, "g"},    {ImeStep::Editing, "ㅎ"}, {ImeStep::Press, "k"},
            {ImeStep::Editing, "하"}, {ImeStep::Press, "s"},    {ImeStep::Editing, "한"},
            {ImeStep::Press, key},    {ImeStep::KeyDown, key},  {ImeStep::Text, text},
            {ImeStep::Editing, ""},   {ImeStep::Text, "한"},    {ImeStep::Editing, ""}};
}

TEST_F(DesktopWindowTest, KeysTheInputMethodTookAreTypedOnceInTheOrderTyped) {
    ImeSession ime;
    ASSERT_TRUE(ime.ready());
    using S = ImeStep;
    struct Case {
        const char* name;
        std::vector<ImeStep> steps;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"space after a syllable", syllableThen("space"), "한 "},
        {"full stop after a syllable", syllableThen("period"), "한."},
        {"digit after a syllable", syllableThen("1"), "한1"},
        {"digits with nothing composed",
         {{S::Press, "1"}, {S::Editing, ""}, {S::Editing, ""}, {S::Press, "2"}, {S::Editing, ""}},
         "12"},
        {"space passed on before the commit", syllablePassingOn("space", " "), "한 "},
        {"full stop passed on before the commit", syllablePassingOn("period", "."), "한."},
        {"digit passed on before the commit", syllablePassingOn("1", "1"), "한1"},
        // A key that picks a candidate is the input method's alone.
        {"a space that chose a candidate",
         {{S::Press, "n"},
          {S::Editing, "ni"},
          {S::Press, "space"},
          {S::Editing, ""},
          {S::Text, "你"}},
         "你"},
        {"backspace inside a composition",
         {{S::Text, "가"},
          {S::Press, "g"},
          {S::Editing, "ㅎ"},
          {S::Press, "BackSpace"},
          {S::Editing, ""}},
         "가"},
        {"backspace with nothing composed",
         {{S::Text, "가나"}, {S::Press, "BackSpace"}, {S::Editing, ""}},
         "가"},
        {"the input method's switch key", {{S::Press, "space", true}, {S::Editing, ""}}, ""},
        // Without an input method SDL passes every key on with its text.
        {"plain typing",
         {{S::Press, "a"},
          {S::KeyDown, "a"},
          {S::Text, "a"},
          {S::Press, "BackSpace"},
          {S::KeyDown, "BackSpace"},
          {S::Press, "b"},
          {S::KeyDown, "b"},
          {S::Text, "b"}},
         "b"},
    };
    for (const Case& c : cases) {
        field->setText("");
        ASSERT_TRUE(field->becomeFirstResponder());
        ime.push(c.steps);
        shown->processEvents();
        EXPECT_EQ(field->text(), c.text) << c.name;
        EXPECT_EQ(field->markedText(), "") << c.name;
    }

    // Return ends the field only once the syllable is in it.
    std::string atReturn = "(none)";
    field->addAction([&](ui::Control&) { atReturn = field->text(); },
                     ui::ControlEvents::EditingDidEndOnExit);
    field->setText("");
    auto steps = syllablePassingOn("Return", "");
    steps.erase(steps.begin() + 8);  // Return types no text
    ime.push(steps);
    shown->processEvents();
    EXPECT_EQ(atReturn, "한");
}

TEST_F(DesktopWindowTest, DigitsReachTheKeypadInHangulMode) {
    // A keypad takes digits as key commands, as the amount keypad does.
    auto keypad = std::make_shared<ui::ViewController>();
    std::string typed;
    for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        keypad->addKeyCommand(
            ui::KeyCommand(digit, ui::KeyModifierFlags::None,
                           "digit:", [&typed](const ui::KeyCommand& c) { typed += c.input; }));
    }
    window->setRootViewController(keypad);
    ImeSession ime;
    ASSERT_TRUE(ime.ready());
    using S = ImeStep;
    // Hangul mode with nothing composed: each digit is taken and sent back.
    ime.push({{S::Press, "1"},
              {S::Editing, ""},
              {S::Editing, ""},
              {S::Press, "5"},
              {S::Editing, ""},
              {S::Editing, ""},
              {S::Press, "0"},
              {S::Editing, ""}});
    shown->processEvents();
    EXPECT_EQ(typed, "150");
    // Passed on by SDL itself, then the input method's empty composition:
    // each counts once.
    ime.push(
        {{S::Press, "2"}, {S::KeyDown, "2"}, {S::Text, "2"}, {S::Editing, ""}, {S::Editing, ""}});
    shown->processEvents();
    EXPECT_EQ(typed, "1502");
}

TEST_F(DesktopWindowTest, ThePasteboardIsTheDesktopsClipboardWhileTheWindowIsOpen) {
    fnd::Pasteboard& board = fnd::Pasteboard::generalPasteboard();
    const std::string message = "[Web발신] 신한카드 승인 12,500원 스타벅스";
    // Another desktop program copies a text.
    const std::string command = "printf '%s' '" + message + "' | xclip -selection clipboard -i";
    ASSERT_EQ(std::system(command.c_str()), 0) << "xclip is needed for this test";
    settle(0.2);
    EXPECT_EQ(board.string().value_or(""), message);
    ASSERT_TRUE(board.setString("copied here"));
    char* clip = SDL_GetClipboardText();
    ASSERT_TRUE(clip);
    EXPECT_STREQ(clip, "copied here");
    SDL_free(clip);

    // With no window the programs share the app group's file again.
    shown.reset();
    EXPECT_FALSE(board.isDesktopClipboard());
    ASSERT_TRUE(board.setString("in the group file"));
    EXPECT_EQ(fnd::FileUtil::readAll(board.filePath()).value_or(""), "in the group file");
}

TEST_F(DesktopWindowTest, ClosingTheWindowCallsTheCloseHandler) {
    int closed = 0;
    shown->setCloseHandler([&] { ++closed; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    shown->processEvents();
    EXPECT_EQ(closed, 1);
}

}  // namespace
