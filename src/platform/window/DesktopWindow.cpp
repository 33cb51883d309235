/*
 * Shows a ui::Window in a desktop window through SDL and turns desktop input into touches,
 * scrolling and key presses. Events arrive through a run-loop watch on the X11 connection, or a
 * timer where there is none; key events pass through ImeKeyOrder before they reach the toolkit.
 * Changes to views post a redraw, which lays out, renders into SDL's window surface and presents
 * it. After events and frames the queues are checked again, because events already read from the
 * connection no longer wake the watch. Posted tasks share a flag that the destructor clears, so
 * they do nothing once the window is gone.
 */
#include "platform/window/DesktopWindow.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Render.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "platform/window/ImeKeyOrder.h"

// Last: the X11 headers define macros (None, Always …) that clash with the toolkit's names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None
#undef Always
#undef Bool
#undef Status
#undef Success

namespace desktop {
namespace {

constexpr const char* kDesktopWindowTag = "DesktopWindow";
// Points a wheel's notch scrolls: about three lines of text.
constexpr double kWheelPoints = 40;
// How often a window whose display connection cannot be watched looks for events.
constexpr double kFallbackPollSeconds = 1.0 / 60;

// A variable that is set but empty counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Xft.dpi from the resource string of the X server, when the desktop set one.
std::optional<double> xftDpi() {
    // The lookup uses a short connection of its own, since it runs before SDL's window exists. The
    // resource string belongs to that connection and has to be parsed before it is closed.
    if (!envSet("DISPLAY")) return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<double> dpi;
    const char* resources = XResourceManagerString(display);
    const char* at = resources ? std::strstr(resources, "Xft.dpi:") : nullptr;
    if (at) {
        char* end = nullptr;
        const double value = std::strtod(at + std::strlen("Xft.dpi:"), &end);
        // An unmoved end pointer means no number followed the name. For "Xft.dpi: 144" strtod
        // skips the blank and gives 144.
        if (end != at + std::strlen("Xft.dpi:") && std::isfinite(value) && value > 0) dpi = value;
    }
    XCloseDisplay(display);
    return dpi;
}

ui::KeyModifierFlags modifiers(Uint16 mod) {
    using ui::KeyModifierFlags;
    KeyModifierFlags flags = KeyModifierFlags::None;
    if (mod & KMOD_SHIFT) flags = flags | KeyModifierFlags::Shift;
    // The desktop's Ctrl plays the toolkit's Command, so Ctrl+C reaches a command registered as
    // Command+C. The GUI key takes the place of Control.
    if (mod & KMOD_CTRL) flags = flags | KeyModifierFlags::Command;
    if (mod & KMOD_ALT) flags = flags | KeyModifierFlags::Alternate;
    if (mod & KMOD_GUI) flags = flags | KeyModifierFlags::Control;
    if (mod & KMOD_CAPS) flags = flags | KeyModifierFlags::AlphaShift;
    return flags;
}

// The toolkit's input for a pressed key; empty for keys that arrive as text.
std::string keyInput(const SDL_Keysym& key) {
    using ui::KeyCommand;
    // These keys count as input with or without modifiers, and the keypad's Enter is the same as
    // Return.
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return std::string(KeyCommand::kInputReturn);
        case SDLK_TAB:
            return std::string(KeyCommand::kInputTab);
        case SDLK_BACKSPACE:
            return std::string(KeyCommand::kInputBackspace);
        case SDLK_ESCAPE:
            return std::string(KeyCommand::kInputEscape);
        case SDLK_UP:
            return std::string(KeyCommand::kInputUpArrow);
        case SDLK_DOWN:
            return std::string(KeyCommand::kInputDownArrow);
        case SDLK_LEFT:
            return std::string(KeyCommand::kInputLeftArrow);
        case SDLK_RIGHT:
            return std::string(KeyCommand::kInputRightArrow);
        default:
            break;
    }
    // A character key counts as a key only with a shortcut modifier; alone
    // it types, and that comes as text (through the input method).
    const bool shortcut = key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI);
    // Only printable ASCII from space to "~" passes. The key symbol ignores Shift, so Ctrl+Shift+C
    // gives "c" and Shift travels in the modifier flags.
    if (shortcut && key.sym >= 0x20 && key.sym < 0x7f) return std::string(1, char(key.sym));
    return {};
}

// What a key press the display server saw means to the toolkit, before an
// input method takes it; nullopt for modifiers, shortcuts and mode switches
// (an input method's own keys, such as Shift+Space), which are never typed
// on its behalf.
std::optional<TypedKey> rawKeyInput(XKeyEvent key) {
    // Ctrl, Mod1 and Mod4 (commonly Alt and Super) mark shortcuts. The event is taken by value
    // because XLookupString wants a pointer it may write through.
    if (key.state & (ControlMask | Mod1Mask | Mod4Mask)) return std::nullopt;
    char text[8] = {};
    KeySym sym = NoSymbol;
    // XLookupString applies Shift and Caps Lock, so the text is the character as typed, such as
    // "A" for Shift+A. It returns the number of bytes it wrote.
    const int n = XLookupString(&key, text, sizeof text, &sym, nullptr);
    auto special = [](std::string_view input) { return TypedKey{std::string(input)}; };
    using ui::KeyCommand;
    switch (sym) {
        case XK_Return:
        case XK_KP_Enter:
            return special(KeyCommand::kInputReturn);
        case XK_Tab:
            return special(KeyCommand::kInputTab);
        case XK_BackSpace:
            return special(KeyCommand::kInputBackspace);
        case XK_Escape:
            return special(KeyCommand::kInputEscape);
        case XK_Up:
            return special(KeyCommand::kInputUpArrow);
        case XK_Down:
            return special(KeyCommand::kInputDownArrow);
        case XK_Left:
            return special(KeyCommand::kInputLeftArrow);
        case XK_Right:
            return special(KeyCommand::kInputRightArrow);
        default:
            break;
    }
    if (sym == XK_space && (key.state & ShiftMask)) return std::nullopt;
    // Exactly one printable ASCII byte is accepted; control characters and keys without text are
    // not reported as typed.
    if (n == 1 && text[0] >= 0x20 && text[0] < 0x7f) return TypedKey{std::string(1, text[0])};
    return std::nullopt;
}

}  // namespace

// Picks pixels per point from GDK_SCALE, else the DPI, then limits it so the window fits the
// usable screen. Example: 144 dpi gives 1.5; a window of 400x800 points on 1920x1040 usable pixels
// allows 1040 / 800 = 1.3; rounded down to a quarter the result is 1.25.
double chooseScale(const char* gdkScale, std::optional<double> dpi, ui::Size points,
                   std::optional<ui::Size> usablePixels) {
    double scale = 1;
    char* end = nullptr;
    const long whole = gdkScale && *gdkScale ? std::strtol(gdkScale, &end, 10) : 0;
    // The whole string must be a number from 1 to 4. "1.5" stops at the point and "8" is out of
    // range, so both fall through to the DPI.
    if (whole >= 1 && whole <= 4 && end && *end == '\0') {
        scale = static_cast<double>(whole);
    } else if (dpi && std::isfinite(*dpi) && *dpi > 0) {
        // 96 dpi is scale 1. A lower DPI does not shrink the window: 72 dpi would be 0.75 and is
        // raised to 1.
        scale = std::clamp(*dpi / 96.0, 1.0, 4.0);
    }
    // The smaller of the two ratios keeps both sides on the screen. Empty sizes are skipped, which
    // also avoids dividing by zero.
    if (usablePixels && usablePixels->width > 0 && usablePixels->height > 0 && points.width > 0 &&
        points.height > 0) {
        scale = std::min({scale, usablePixels->width / points.width,
                          usablePixels->height / points.height});
    }
    // Rounding goes down, as rounding up could push the window past the limit just applied. The
    // floor of 0.5 wins over fitting, so on a very small screen the window may still be too large.
    scale = std::floor(scale * 4) / 4;
    return std::max(scale, 0.5);
}

// Owns the SDL window together with the run-loop sources that serve it. The display pointer is
// borrowed from SDL and is not closed here.
struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    std::shared_ptr<fnd::DescriptorWatch> watch;
    std::shared_ptr<fnd::Timer> poller;

    ~Sdl() {
        // The sources go first: their callbacks use the DesktopWindow and must not fire while the
        // window is taken down.
        if (watch) watch->invalidate();
        if (poller) poller->invalidate();
        if (window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(window);
        }
        // Balances the SDL_InitSubSystem of open(), which creates this object only after that call
        // has succeeded. Early returns in open() are covered by it too.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool DesktopWindow::displayAvailable() {
    // Looks only at the environment; open() can still fail when no server answers at that address.
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(std::shared_ptr<ui::Window> window,
                                                   const WindowOptions& options,
                                                   std::string* error) {
    // Failures return null, with the reason stored only when the caller passed a place for it.
    auto fail = [&](std::string why) -> std::unique_ptr<DesktopWindow> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!window) return fail("no window to show");
    // The display connection is what the run loop waits on, and SDL gives it
    // for X11; a desktop without X11 still gets the window, polled.
    if (envSet("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A signal ends the program as it does without a window, not through an
    // event nobody would wake up for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Frames go straight to the window system's own surface: no GL, and the
    // window is never made again behind our back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Long compositions then arrive whole as SDL_TEXTEDITING_EXT instead of in the fixed buffer of
    // SDL_TEXTEDITING. handle() takes both kinds.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // The click that brings the window to the front also counts as a tap on what lies under it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        // With the forced driver withdrawn SDL may choose another one. If that fails as well, the
        // reason reported is that of the first attempt.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display: " + why);
    }
    auto sdl = std::make_unique<Sdl>();
    const ui::Size points = window->frame().size;
    double scale = options.scale.value_or(0);
    // Written as a negation so that NaN is caught along with zero and negative values; the scale
    // is then worked out from the desktop.
    if (!(scale > 0) || !std::isfinite(scale)) {
        SDL_Rect usable;
        std::optional<ui::Size> usablePixels;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            usablePixels = ui::Size{double(usable.w), double(usable.h)};
        }
        scale = chooseScale(std::getenv("GDK_SCALE"), xftDpi(), points, usablePixels);
    }
    // Rounded up so that no part of a point is cut off: 375 points at 1.25 are 468.75 and become
    // 469 pixels.
    const int w = static_cast<int>(std::ceil(points.width * scale));
    const int h = static_cast<int>(std::ceil(points.height * scale));
    if (w < 1 || h < 1) return fail("the window has no size");
    sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!sdl->window) return fail(std::string("no window: ") + SDL_GetError());
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, so it has to be filled in before
    // the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        sdl->display = info.info.x11.display;
    }

    auto shown = std::unique_ptr<DesktopWindow>(
        new DesktopWindow(std::move(window), std::move(sdl), scale));
    return shown;
}

// Shows a message with one button and blocks until it is tapped, the window is closed or `stop`
// answers true. The result says whether the message could be shown, not how it was dismissed. It
// pumps SDL's events itself, so the caller need not be running the main run loop.
bool DesktopWindow::showError(const std::string& title, const std::string& message,
                              const std::string& buttonTitle, const std::function<bool()>& stop) {
    if (!displayAvailable()) return false;
    constexpr double kWidth = 360, kMargin = 20, kButtonHeight = 36;
    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::black());
    label->setText(message);
    // The toolkit breaks lines by its own font-independent widths; the
    // desktop's font draws a little wider, so lines break well inside.
    const double textWidth = (kWidth - 2 * kMargin) * 0.82;
    const double textHeight =
        std::ceil(label->sizeThatFits({textWidth, ui::TextMeasurer::kUnlimited}).height);
    // Margin, text, margin, button, margin from top to bottom. Text 40 points high gives 20 + 40 +
    // 20 + 36 + 20 = 136, and the button starts at 136 - 20 - 36 = 80, one margin below the text.
    const double height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    auto root = std::make_shared<ui::Window>(ui::Rect{0, 0, kWidth, height});
    root->setBackgroundColor(ui::Color::white());
    label->setFrame({kMargin, kMargin, textWidth, textHeight});
    root->addSubview(label);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System);
    button->setTitle(buttonTitle);
    button->setFrame({kWidth - kMargin - 100, height - kMargin - kButtonHeight, 100, kButtonHeight});
    root->addSubview(button);
    bool done = false;
    button->addAction([&done](ui::Control&) { done = true; }, ui::ControlEvents::TouchUpInside);

    WindowOptions options;
    options.title = title;
    auto shown = open(root, options, nullptr);
    if (!shown) return false;
    // The handler refers to the local `done`, which is declared before `shown` and so outlives it.
    shown->setCloseHandler([&done] { done = true; });
    while (!done && !(stop && stop())) {
        SDL_Event event;
        // Waits at most 100 ms, so `stop` is asked about ten times a second even without events.
        // Settling and redrawing are done by hand here because the posted tasks need the run loop.
        if (SDL_WaitEventTimeout(&event, 100)) shown->handle(&event);
        shown->keyOrder_->settle();
        shown->redrawIfNeeded();
    }
    return true;
}

void DesktopWindow::raise() {
    // A minimized window is restored first; raising alone would not bring it back.
    SDL_RestoreWindow(sdl_->window);
    SDL_RaiseWindow(sdl_->window);
}

DesktopWindow::DesktopWindow(std::shared_ptr<ui::Window> window, std::unique_ptr<Sdl> sdl,
                             double scale)
    : window_(std::move(window)), sdl_(std::move(sdl)), scale_(scale) {
    SDL_StartTextInput();
    // The key presses as the display server saw them, before the input
    // method: ImeKeyOrder types the ones it took and dropped.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The two ways out of ImeKeyOrder: keys take the window's normal key path, and the text being
    // composed goes to the first responder as marked text. Without a first responder that text is
    // dropped.
    keyOrder_ = std::make_unique<ImeKeyOrder>(
        [this](const TypedKey& key) { window_->pressKey(key.input, key.flags); },
        [this](std::string_view text) {
            if (auto responder = window_->firstResponder()) responder->setMarkedText(text);
        });
    // The observer and the clipboard functions below are installed outside this object, and the
    // observer captures `this`, so the destructor takes them out again.
    ui::View::setDisplayObserver([this] { scheduleRedraw(); });
    // Text inputs copy and paste through the general pasteboard, and with
    // them the paste of a message.
    fnd::Pasteboard::generalPasteboard().setDesktopClipboard(
        {[]() -> std::optional<std::string> {
             if (!SDL_HasClipboardText()) return std::nullopt;
             char* text = SDL_GetClipboardText();
             if (!text) return std::nullopt;
             // SDL hands over a buffer that must be released with SDL_free, so the text is copied
             // out first.
             std::string copy = text;
             SDL_free(text);
             return copy;
         },
         [](std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; }});
    watchDisplay();
    // Nothing has changed in the views yet, so the first frame has to be asked for.
    scheduleRedraw();
}

DesktopWindow::~DesktopWindow() {
    *alive_ = false;
    // Cancelled while the UI window still exists, so views and recognizers following the touch
    // hear that it is over.
    if (touch_) touch_->cancel();
    ui::View::setDisplayObserver({});
    fnd::Pasteboard::generalPasteboard().setDesktopClipboard({});
}

// The X11 window id, or 0 when SDL runs on another window system.
uint64_t DesktopWindow::nativeId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<uint64_t>(info.info.x11.window);
    }
    return 0;
}

void DesktopWindow::watchDisplay() {
    if (sdl_->display) {
        // The run loop sleeps on the X11 socket and wakes when it has something to read, so an
        // idle window needs no timer.
        sdl_->watch = fnd::RunLoop::main().watch(ConnectionNumber(sdl_->display), POLLIN,
                                                 [this](short) { processEvents(); });
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy driver has no outside events: its owner hands them in.
    if (driver && std::strcmp(driver, "dummy") == 0) return;
    fnd::Log::warning(kDesktopWindowTag, "the display connection cannot be watched; looking for events 60 "
                            "times a second");
    sdl_->poller = fnd::RunLoop::main().scheduleTimer(kFallbackPollSeconds, true,
                                                      [this](fnd::Timer&) { processEvents(); });
}

void DesktopWindow::processEvents() {
    // Cleared at the start so that handleQueuedLater() at the end may post another pass.
    eventsPosted_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(&event);
    // ImeKeyOrder settles only after the queue has been emptied, when the raw press, key-down and
    // text events found there have all been handed to it.
    keyOrder_->settle();
    handleQueuedLater();
}

// Xlib may read events off the socket into its own queue while requests are sent or a frame is
// shown. The descriptor then looks idle although events wait, so a pass is posted for them.
void DesktopWindow::handleQueuedLater() {
    // Sends buffered requests now; otherwise they could sit in Xlib's buffer while the run loop
    // sleeps.
    if (sdl_->display) XFlush(sdl_->display);
    // QueuedAlready only counts what Xlib holds and reads nothing, so the check itself does not
    // take events off the socket.
    const bool queued = (sdl_->display && XEventsQueued(sdl_->display, QueuedAlready) > 0) ||
                        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (!queued || eventsPosted_) return;
    eventsPosted_ = true;
    // Posted rather than called directly, so other run-loop work gets its turn between batches.
    fnd::RunLoop::main().async([this, alive = alive_] {
        if (*alive) processEvents();
    });
}

ui::Point DesktopWindow::toPoints(int x, int y) const {
    // At scale 1.25 the pixel (250, 100) is the point (200, 80).
    return {x / scale_, y / scale_};
}

void DesktopWindow::handle(const void* raw) {
    // The pointer must be to an SDL_Event; the cast checks nothing.
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Holds the UI window for the whole call, as a handler run from here may release other
    // references to it.
    auto window = window_;
    switch (e.type) {
        case SDL_QUIT:
            if (onClose_) onClose_();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (onClose_) onClose_();
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The views have not changed, so their generation would not cause a redraw;
                    // the flag forces one when the surface was uncovered or resized.
                    forceRedraw_ = true;
                    scheduleRedraw();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button's release may go to another window, so the touch is cancelled
                    // here instead of being left held down.
                    if (touch_) touch_->cancel();
                    touch_.reset();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // One touch at a time: a press that arrives while an earlier touch is open cancels
            // that one first.
            if (touch_) touch_->cancel();
            touch_ = ui::Touch::begin(*window, toPoints(e.button.x, e.button.y));
            // A drag that leaves the window still belongs to it.
            SDL_CaptureMouse(SDL_TRUE);
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button is mere hovering and is not passed on; the toolkit
            // sees only drags.
            if (touch_ && (e.motion.state & SDL_BUTTON_LMASK)) {
                touch_->moveTo(toPoints(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            SDL_CaptureMouse(SDL_FALSE);
            // Taken out of touch_ before it ends, so code run by the tap finds no open touch that
            // a focus loss or a new press could cancel.
            if (auto touch = std::move(touch_)) {
                // The release may lie elsewhere than the last motion event, so the touch is moved
                // there before it ends.
                touch->moveTo(toPoints(e.button.x, e.button.y));
                touch->end();
            }
            break;
        case SDL_MOUSEWHEEL: {
            // One notch up has preciseY 1 and gives a delta of -40 points; with a flipped
            // direction the same value gives +40. Fractions from touchpads scale the same way.
            const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // Up (away from the person) shows what lies above.
            const ui::Point delta{flip * e.wheel.preciseX * kWheelPoints,
                                  -flip * e.wheel.preciseY * kWheelPoints};
            ui::ScrollView::scrollWheel(*window, toPoints(e.wheel.mouseX, e.wheel.mouseY), delta);
            break;
        }
        case SDL_SYSWMEVENT:
            if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                e.syswm.msg->msg.x11.event.type == KeyPress) {
                keyOrder_->rawPress(rawKeyInput(e.syswm.msg->msg.x11.event.xkey));
            }
            break;
        case SDL_KEYDOWN: {
            const std::string input = keyInput(e.key.keysym);
            // Plain character keys and modifiers have no input of their own, yet ImeKeyOrder is
            // still told that SDL delivered the key-down.
            if (input.empty()) {
                keyOrder_->keyDownIgnored();
            } else {
                keyOrder_->keyDown(TypedKey{input, modifiers(e.key.keysym.mod)});
            }
            break;
        }
        case SDL_TEXTINPUT:
            // With a shortcut modifier the key went as a key command.
            if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) break;
            keyOrder_->text(e.text.text);
            break;
        case SDL_TEXTEDITING:
            keyOrder_->editing(e.edit.text);
            break;
        case SDL_TEXTEDITING_EXT:
            keyOrder_->editing(e.editExt.text ? e.editExt.text : "");
            // SDL allocates the extended text and leaves it to the receiver, so it is freed once
            // it has been used.
            SDL_free(e.editExt.text);
            break;
        default:
            break;
    }
}

void DesktopWindow::scheduleRedraw() {
    // Any number of changes before the task runs share one redraw.
    if (redrawPosted_) return;
    redrawPosted_ = true;
    // The task may outlive the window, so it holds its own reference to the flag and reads that
    // before touching `this`.
    fnd::RunLoop::main().async([this, alive = alive_] {
        if (*alive) redrawIfNeeded();
    });
}

void DesktopWindow::redrawIfNeeded() {
    // Cleared first, so a change made from here on can post another redraw.
    redrawPosted_ = false;
    // Layout comes before the generation check because it may itself change what is displayed.
    window_->layoutIfNeeded();
    if (!forceRedraw_ && ui::View::displayGeneration() == drawnGeneration_) return;
    // Fetched for each frame, since SDL invalidates the surface when the window's size changes. On
    // failure the drawn generation and the force flag stay as they are, so the next call tries
    // again.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (!surface) {
        fnd::Log::warning(kDesktopWindowTag, std::string("no window surface: ") + SDL_GetError());
        return;
    }
    // Cairo's ARGB32 is these formats' memory layout; others are converted.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface->format->format == SDL_PIXELFORMAT_RGB888;
    bool drawn = false;
    if (SDL_LockSurface(surface) == 0) {
        if (direct) {
            drawn = ui::renderToPixels(*window_, static_cast<unsigned char*>(surface->pixels),
                                       surface->w, surface->h, surface->pitch, scale_);
        } else {
            // Four bytes per pixel without row padding, hence a stride of w * 4. SDL then converts
            // into the surface, whose own pitch may differ.
            std::vector<unsigned char> pixels(size_t(surface->w) * surface->h * 4);
            drawn = ui::renderToPixels(*window_, pixels.data(), surface->w, surface->h,
                                       surface->w * 4, scale_) &&
                    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888,
                                      pixels.data(), surface->w * 4, surface->format->format,
                                      surface->pixels, surface->pitch) == 0;
        }
        SDL_UnlockSurface(surface);
    }
    // Changes made while drawing are part of this frame.
    drawnGeneration_ = ui::View::displayGeneration();
    forceRedraw_ = false;
    // The generation is recorded by now, so a frame that failed is not repeated until a view
    // changes or a redraw is forced; the window keeps showing the previous frame.
    if (!drawn) {
        fnd::Log::warning(kDesktopWindowTag, "a frame could not be drawn");
        return;
    }
    SDL_UpdateWindowSurface(sdl_->window);
    ++frames_;
    // Done after layout and drawing, when the focused view has its final place for this frame.
    updateTextInputRect();
    // Presenting talks to the display server and can leave events in Xlib's queue, so they are
    // looked for here as well.
    handleQueuedLater();
}

void DesktopWindow::updateTextInputRect() {
    auto view = std::dynamic_pointer_cast<ui::View>(window_->firstResponder());
    // A null target gives window coordinates. Without a first responder that is a view the
    // rectangle is empty.
    const ui::Rect r = view ? view->convertRectToView(view->bounds(), nullptr) : ui::Rect{};
    // The input method hears only about changes, not about every frame.
    if (r == textInputRect_) return;
    textInputRect_ = r;
    // The input method puts its candidate list next to the text being typed.
    SDL_Rect pixels{static_cast<int>(r.x() * scale_), static_cast<int>(r.y() * scale_),
                    static_cast<int>(r.width() * scale_), static_cast<int>(r.height() * scale_)};
    SDL_SetTextInputRect(&pixels);
}

}  // namespace desktop
