/*
 * Drives the app from text lines, as a person would with a finger. Each line is split into a
 * command and its argument, run against the app's window, tabs or application state, and answered
 * with an outcome: success or error, whether the screen is to be shown, and the text to echo.
 * Taps, swipes and waits run the main run loop, so the app's own work goes on between steps.
 * Secrets are masked in the echo, and whether the passcode screen was up decides part of that.
 */
#include "app/AppConsole.h"

#include "platform/ui/TableView.h"

#include <cstdlib>
#include <ostream>
#include <sstream>

#include "app/MyTabBarController.h"
#include "app/TerminationSignals.h"
#include "app/quentaAppDelegate.h"
#include "screenkit/base/PasscodeScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dump.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Render.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewQuery.h"
#include "platform/ui/Window.h"
#include "platform/signin/ProviderSignIn.h"
#include "platform/ui/WebView.h"

namespace {

// Gives an empty string for text that is nothing but blanks.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The whole text must be a number: "2.5" passes, "2.5s" stops at the "s" and is refused. The empty
// text needs its own test, because there strtod() also ends on the closing zero.
bool parseDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

AppConsole::Outcome failure(std::string error) {
    AppConsole::Outcome o;
    o.ok = false;
    o.error = std::move(error);
    return o;
}

// Marks the outcome as one that shows the screen; printing it is left to the caller.
AppConsole::Outcome shown() {
    AppConsole::Outcome o;
    o.shows = true;
    return o;
}

}  // namespace

AppConsole::AppConsole(quentaAppDelegate& app, std::ostream& out) : app_(app), out_(out) {}

std::string AppConsole::help() {
    return "commands:\n"
           "  show                   print the screen\n"
           "  tap TEXT | #TAG        tap what shows TEXT (or has that accessibility label), or the "
           "view tagged TAG\n"
           "  press TEXT | #TAG      hold a finger on it for a second (a long press)\n"
           "  type TEXT              type into the focused text field (or memo)\n"
           "  return                 press the keyboard's return (search) key\n"
           "  back                   close what is presented, else go back one screen\n"
           "  swipe left|right|up|down  drag a finger across the middle of the screen\n"
           "  tab N                  choose tab N (0 records, 1 statistics, 2 accounts, 3 more)\n"
           "  open URL               open an address or a file (file:///path)\n"
           "  activity TYPE TEXT     hand over a user activity with a text\n"
           "  background             send the app to the background\n"
           "  foreground             bring it back\n"
           "  wait SECONDS           let time pass\n"
           "  screenshot FILE.png    save a picture of the screen\n"
           "  pcmanager start [PORT] [loopback] | stop  serve the book to a browser (address, code)\n"
           "  provider google|apple TOKEN [EMAIL] | cancel | other | fail CODE\n"
           "                         what the person does on the next provider sign-in sheet\n"
           "  redirect URL           the web page in front goes to the address (a server's redirect)\n"
           "  quit                   end\n"
           "  help                   this list\n";
}

// The single pass between the two drains picks up what has become due, and the second drain
// finishes the work which that pass queued.
void AppConsole::settle() {
    fnd::RunLoop::main().runUntilIdle();
    fnd::RunLoop::main().runOnce(0);
    fnd::RunLoop::main().runUntilIdle();
}

// Settles on every turn, so work set off by a timer is finished before the next turn. A requested
// termination ends the wait early; the poll function may be empty.
void AppConsole::wait(double seconds, const std::function<void()>& poll) {
    fnd::RunLoop::main().runFor(seconds, [&poll] {
        if (poll) poll();
        settle();
        return TerminationSignals::requested();
    });
}

// A passcode object alone does not mean locked: its screen must be loaded and attached to a parent
// view, and the code not yet passed.
bool AppConsole::isLocked() const {
    const auto& lock = app_.passViewCon();
    if (app_.isPassWordPass() || !lock) return false;
    auto screen = lock->viewController();
    return screen && screen->isViewLoaded() && screen->view()->superview();
}

std::string AppConsole::screen() {
    auto window = app_.window();
    if (!window) return "(no window)\n";
    // While locked, just the passcode screen is dumped, so the text of the screens beneath it
    // stays out of the output.
    if (isLocked()) return ui::dumpTree(*app_.passViewCon()->viewController()->view());
    return ui::dumpTree(*window);
}

// Returns as soon as the app may become active, so it costs next to nothing once the launch is
// over. After three seconds the command runs anyway.
void AppConsole::waitForTheLaunch() {
    constexpr double kLongestLaunchSeconds = 3;
    fnd::RunLoop::main().runFor(kLongestLaunchSeconds, [this] {
        return !app_.isDontBecomeActive() || TerminationSignals::requested();
    });
}

// Blank lines and lines starting with "#" do nothing and give a plain success. Arguments refused
// right here return at once, without the echo, the masking and the settling at the end; failures
// from the command methods go through all three.
AppConsole::Outcome AppConsole::execute(const std::string& rawLine) {
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return {};
    waitForTheLaunch();
    const auto space = line.find_first_of(" \t");
    // With no blank in the line, the position is npos and substr() takes the whole line as the
    // command.
    const std::string command = line.substr(0, space);
    const std::string arg = space == std::string::npos ? std::string() : trim(line.substr(space));
    // Read before the command runs: the tap that enters the last digit can take the passcode
    // screen away, and its echo must still be masked.
    const bool locked = isLocked();

    Outcome outcome;
    if (command == "show") {
        outcome = shown();
    } else if (command == "help") {
        out_ << help();
    } else if (command == "quit" || command == "exit") {
        outcome.quit = true;
    } else if (command == "tap") {
        outcome = tap(arg);
    } else if (command == "press") {
        outcome = press(arg);
    } else if (command == "type") {
        outcome = type(arg);
    } else if (command == "return") {
        outcome = pressReturn();
    } else if (command == "back") {
        outcome = back();
    } else if (command == "swipe") {
        outcome = swipe(arg);
    } else if (command == "tab") {
        outcome = tab(arg);
    } else if (command == "open") {
        if (arg.empty()) return failure("open needs an address");
        app_.openURL(arg);
        outcome = shown();
    } else if (command == "activity") {
        const auto sp = arg.find_first_of(" \t");
        if (arg.empty()) return failure("activity needs a type");
        const std::string type = arg.substr(0, sp);
        const std::string text = sp == std::string::npos ? std::string() : trim(arg.substr(sp));
        app_.continueUserActivity(type, {{"text", text}});
        outcome = shown();
        // The type is echoed as given, but the text is masked; without a text no mask is added.
        outcome.echo = command + " " + type + (text.empty() ? "" : std::string(" ") + kMask);
    } else if (command == "background") {
        outcome = lifecycle(true);
    } else if (command == "foreground") {
        outcome = lifecycle(false);
    } else if (command == "wait") {
        double seconds = 0;
        if (!parseDouble(arg, seconds) || seconds < 0 || seconds > 3600)
            return failure("wait needs a number of seconds (0 to 3600)");
        wait(seconds);
        outcome = shown();
    } else if (command == "screenshot") {
        outcome = screenshot(arg);
    } else if (command == "pcmanager") {
        outcome = pcManager(arg);
    } else if (command == "provider") {
        outcome = provider(arg);
    } else if (command == "redirect") {
        auto web = ui::ViewQuery(app_.window()).findByType<ui::WebView>();
        if (!web) return failure("no web page on screen");
        if (arg.empty()) return failure("redirect needs an address");
        web->loadRequest(arg);
        outcome = shown();
        // The address may carry a code or a token.
        outcome.echo = std::string("redirect ") + kMask;
    } else {
        return failure("unknown command '" + command + "' (try help)");
    }
    // A command that set its own masked echo keeps it; the others are echoed as typed.
    if (outcome.echo.empty()) outcome.echo = line;
    // A digit tapped on the passcode screen is a digit of the code.
    if (locked && (command == "tap" || command == "press" || command == "type")) {
        outcome.echo = command + " " + kMask;
        // The error is replaced as well, because failure texts quote the argument, which here may
        // be a digit of the code.
        if (!outcome.ok) outcome.error = outcome.echo + ": not on the passcode screen";
    }
    // Work queued by the command is finished before the caller looks at the screen.
    settle();
    return outcome;
}

// Tells whether a tap on the view would reach it without scrolling. False also covers a view that
// isn't found, which makes tap() go on searching the list, where rows further down may not exist
// as views yet.
bool AppConsole::isUnderFinger(const std::string& what) const {
    auto window = app_.window();
    auto view = ui::ViewQuery(window).find(what);
    if (!window || !view) return false;
    const ui::Rect b = view->bounds();
    // The hit test works in window coordinates, so the view's own centre is converted first.
    const ui::Point centre = view->convertPointToView({b.midX(), b.midY()}, window.get());
    // Only a list can be scrolled on; outside one the tap itself reports.
    std::shared_ptr<ui::View> list = view->superview();
    while (list && !std::dynamic_pointer_cast<ui::ScrollView>(list)) list = list->superview();
    if (!list) return true;
    // Covered when the finger would land outside the list (on a bar or a
    // banner over its bottom).
    auto hit = window->hitTest(centre);
    return hit && (hit == list || hit->isDescendantOfView(list.get()));
}

// Drags the front table by 40% of its height, starting at its middle: in a list 500 high the
// finger travels 200. Onwards means the finger goes up and later rows come into view. The answer
// tells apart no drag at all, a list that stayed at its end and one that moved.
AppConsole::ListDrag AppConsole::scrollList(bool onwards) {
    auto window = app_.window();
    // The front list: the last one the query meets (a sheet's over a screen's).
    auto list = window ? ui::ViewQuery(window).findByType<ui::TableView>() : nullptr;
    if (!list) return ListDrag::none;
    const ui::Rect b = list->bounds();
    const ui::Rect frame = list->convertRectToView(b, window.get());
    const ui::Point from{frame.midX(), frame.midY()};
    const double reach = frame.height() * 0.4;
    const ui::Point to{from.x, onwards ? from.y - reach : from.y + reach};
    const double before = list->contentOffset().y;
    if (!ui::Touch::pan(*window, from, to, 6)) return ListDrag::none;
    // The offset is compared after the scroll animation's time has passed, since a list still
    // gliding would give a passing value.
    wait(ui::ScrollView::kScrollAnimationDuration + 0.05);
    return list->contentOffset().y == before ? ListDrag::stayed : ListDrag::moved;
}

bool AppConsole::isListScrolled() const {
    auto list = ui::ViewQuery(app_.window()).findByType<ui::TableView>();
    // At rest at its top, a list's offset is minus its top inset. With an inset of 20 that is -20,
    // and the list counts as scrolled above -19; the one point allows for rounding.
    return list && list->contentOffset().y > -list->contentInset().top + 1;
}

AppConsole::Outcome AppConsole::tap(const std::string& what) {
    // A row further down (or back up) a long list, or one that a bar at the
    // bottom covers, is reached as a person reaches it: the list is scrolled
    // on until the row shows under the finger, first down the list, then
    // back up.
    // A list that a drag did not move is at that end: more drags show
    // nothing new.
    for (int i = 0; i < kScrollSearches && !isUnderFinger(what); ++i) {
        const ListDrag drag = scrollList(true);
        // When no table took the drag, the whole screen is swiped instead, which reaches plain
        // scroll views. If that fails too, there is nothing left to scroll.
        if (drag == ListDrag::stayed || (drag == ListDrag::none && !swipe("up").ok)) break;
    }
    // Back up only a list that was scrolled, so a list at its top is never
    // pulled down (which would refresh it).
    for (int i = 0; i < 2 * kScrollSearches && !isUnderFinger(what) && isListScrolled(); ++i) {
        // Twice as many drags are allowed on the way back, since the list may have been scrolled
        // down before the search began.
        const ListDrag drag = scrollList(false);
        if (drag == ListDrag::stayed || (drag == ListDrag::none && !swipe("down").ok)) break;
    }
    // The tap is tried even when the search found nothing, so that its own error text is reported.
    const auto done = ui::ViewQuery(app_.window()).tap(what);
    if (!done.ok) return failure(done.error);
    return shown();
}

AppConsole::Outcome AppConsole::press(const std::string& what) {
    auto view = ui::ViewQuery(app_.window()).find(what);
    if (!view) return failure("nothing on screen shows '" + what + "'");
    const ui::Rect b = view->bounds();
    // The finger goes down at the view's centre and stays down while the run loop runs, which lets
    // the hold timers of gesture recognizers fire.
    auto finger = ui::Touch::begin(*view, {b.midX(), b.midY()});
    if (!finger) return failure("'" + what + "' does not take touches");
    // Longer than any hold a screen waits for (the longest is 0.8 s).
    wait(kPressSeconds);
    finger->end();
    // Asked after the release: a touch that no one claimed means the view has no use for a long
    // press.
    if (!finger->wasClaimed()) return failure("'" + what + "' does not take a long press");
    return shown();
}

AppConsole::Outcome AppConsole::type(const std::string& text) {
    const auto done = ui::ViewQuery(app_.window()).type(text);
    if (!done.ok) return failure(done.error);
    Outcome outcome = shown();
    // Text typed into a secure field is masked in the echo; other fields leave the echo to
    // execute().
    if (done.secure) outcome.echo = std::string("type ") + kMask;
    return outcome;
}

AppConsole::Outcome AppConsole::pressReturn() {
    auto window = app_.window();
    // The cast refuses a first responder of another kind, such as a memo, so return works in
    // single text fields only.
    auto field = window ? std::dynamic_pointer_cast<ui::TextField>(window->firstResponder()) : nullptr;
    if (!field || !field->pressReturn()) return failure("no text field is being edited");
    return shown();
}

AppConsole::Outcome AppConsole::back() {
    auto tabs = app_.tabBarViewController();
    if (!tabs) return failure("no screen to leave");
    // What is presented lies over the tabs, so it is closed first, and one call leaves one level.
    // Both ways go without animation, so the next command meets the finished state.
    if (auto presented = tabs->presentedViewController()) {
        presented->dismissViewControllerAnimated(false);
        return shown();
    }
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    // The pop gives nothing when the first screen of the tab is already showing.
    if (!nav || !nav->popViewControllerAnimated(false))
        return failure("already at the first screen");
    return shown();
}

AppConsole::Outcome AppConsole::swipe(const std::string& direction) {
    auto window = app_.window();
    if (!window) return failure("no window");
    // The finger moves over most of the screen's width (or height) from its
    // middle; a scroll view under it moves its content the same way.
    const ui::Rect b = window->bounds();
    // In a window 800 high, "up" takes the finger from 400 to 80, which scrolls the content
    // towards its end.
    const ui::Point from{b.midX(), b.midY()};
    ui::Point to = from;
    if (direction == "left") to.x -= b.width() * 0.6;
    else if (direction == "right") to.x += b.width() * 0.6;
    else if (direction == "up") to.y -= b.height() * 0.4;
    else if (direction == "down") to.y += b.height() * 0.4;
    else return failure("swipe needs left, right, up or down");
    if (!ui::Touch::pan(*window, from, to, 6)) return failure("nothing there moves that way");
    // A scroll view glides to its page and reports the end a moment later.
    wait(ui::ScrollView::kScrollAnimationDuration + 0.05);
    return shown();
}

AppConsole::Outcome AppConsole::tab(const std::string& arg) {
    auto tabs = app_.tabBarViewController();
    char* end = nullptr;
    const long index = std::strtol(arg.c_str(), &end, 10);
    // The empty argument is tested apart because strtol() would read it as 0 and choose the first
    // tab. A text such as "2x" fails on the character left over, and the upper bound is the real
    // number of tabs.
    if (!tabs || arg.empty() || *end != '\0' || index < 0 ||
        index >= static_cast<long>(tabs->viewControllers().size()))
        return failure("tab needs a number from 0 to 3");
    // A person could not reach the tab bar under a presented screen, so the console refuses too.
    if (tabs->presentedViewController()) return failure("a screen lies over the tabs");
    if (!tabs->userSelectIndex(static_cast<int>(index))) return failure("the tab was refused");
    return shown();
}

AppConsole::Outcome AppConsole::lifecycle(bool background) {
    auto& application = ui::Application::sharedApplication();
    // Just the application state is set here; what the app does on leaving or coming back follows
    // from that change.
    application.setApplicationState(background ? ui::ApplicationState::Background
                                               : ui::ApplicationState::Active);
    return shown();
}

AppConsole::Outcome AppConsole::screenshot(const std::string& file) {
    if (file.empty()) return failure("screenshot needs a file name");
    auto window = app_.window();
    if (!window) return failure("no window");
    if (!ui::renderToPng(*window, file, 1)) return failure("could not write '" + file + "'");
    out_ << "screenshot: " << file << "\n";
    // The plain outcome keeps the screen from being printed as well; the line with the file name
    // is the whole result.
    return {};
}

// Queues an answer for the next sign-in sheet. "google fail 5" queues a failure with code 5, and a
// missing code counts as 0. A second word other than cancel, other or fail is taken as the token,
// with the third as its e-mail address.
AppConsole::Outcome AppConsole::provider(const std::string& arg) {
    std::istringstream words(arg);
    std::string name, what, extra;
    words >> name >> what >> extra;
    const auto which = auth::ProviderSignIn::providerNamed(name);
    if (!which || what.empty()) return failure("provider needs google or apple and an answer");
    auth::ProviderAnswer answer;
    if (what == "cancel") answer = auth::ProviderAnswer::cancel();
    else if (what == "other") answer = auth::ProviderAnswer::otherCredential();
    else if (what == "fail") answer = auth::ProviderAnswer::failure(std::atoi(extra.c_str()), "sign-in failed");
    else answer = auth::ProviderAnswer::credential(what, extra);
    auth::ProviderSignIn::queueAnswer(*which, std::move(answer));
    Outcome outcome;
    // The token is a secret: the transcript shows only the kind of answer.
    const bool credential = what != "cancel" && what != "other" && what != "fail";
    // The third word is left out of the echo altogether, so an e-mail address given with a token
    // doesn't appear either.
    outcome.echo = "provider " + name + " " + (credential ? std::string(kMask) : what);
    return outcome;
}
