/*
 * Offers the app icons as a grid of buttons in a panel with a cancel button below. drawView builds
 * the views once, and layoutSubviews works out the frames, with shown_ deciding whether the panel
 * stands at the bottom or just under the edge. show puts the view into its host and _show slides
 * the panel in; an icon tap or cancel ends in hide. The view does not remove itself: closed tells
 * the delegate. Type 1 slides out and also closes on a tap outside, while other types report at
 * once.
 */
#include "settings/ChangeIconView.h"

#include <algorithm>

#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace {
constexpr const char* kTag = "ChangeIconView";
constexpr const char* kImagePrefix = "image_";
constexpr double kSlide = 0.2;
// What a button shows when its image cannot be found.
struct IconLook {
    uint32_t glyph;
    const char* colour;
};
// Piggy bank, tree, dollar, euro, piggy bank; the green and blue are the
// theme's deeper shades, under which the white glyph reads (3:1).
constexpr IconLook kLooks[] = {{0xF4D3, "#F55345"}, {0xF1BB, "#13A562"}, {0xF155, "#F55345"},
                               {0xF153, "#F55345"}, {0xF4D3, "#0A7DD6"}};
}  // namespace

// The position in this list is the button's tag and its index into kLooks, so both need the same
// order and length. Each name has to start with kImagePrefix, which selectChangeIcon cuts off by
// length.
const std::vector<std::string>& ChangeIconView::arrayIconName() {
    static const std::vector<std::string> names{"image_redPig", "image_xmasPig", "image_redDollor", "image_redEuro",
                                                "image_bluePig"};
    return names;
}

ChangeIconView::ChangeIconView(int changeIconViewType) : type_(changeIconViewType) {
    setBackgroundColor(ui::Color::clear());
    drawView();
}

void ChangeIconView::drawView() {
    dim_ = std::make_shared<CommonButton>();
    dim_->setBackgroundColor(ui::Color::clear());
    // The actions hold a bare this: drawView runs inside the constructor, where shared_from_this
    // cannot be used yet.
    dim_->addAction([this](ui::Control&) { tapOutside(); }, ui::ControlEvents::TouchUpInside);
    // Added before the panel, so it lies behind it and receives only the taps that miss it.
    addSubview(dim_);
    viewBg_ = std::make_shared<ui::View>();
    viewBg_->setBackgroundColor(ui::Color::clear());
    addSubview(viewBg_);
    viewChangeIcon_ = std::make_shared<ui::View>();
    viewChangeIcon_->setBackgroundColor(AppTheme::base());
    viewChangeIcon_->layer().cornerRadius = 5;
    viewChangeIcon_->setClipsToBounds(true);
    viewBg_->addSubview(viewChangeIcon_);
    lblTitle_ = std::make_shared<ui::Label>();
    lblTitle_->setFont(AppTheme::fontB(17));
    lblTitle_->setTextColor(AppTheme::reversal());
    lblTitle_->setText(NSStringEasy::localized("Change App Icon"));
    lblHelp_ = std::make_shared<ui::Label>();
    lblHelp_->setFont(AppTheme::fontR(14));
    lblHelp_->setTextColor(AppTheme::textStrong());
    lblHelp_->setNumberOfLines(0);
    viewChangeIcon_->addSubview(lblTitle_);
    viewChangeIcon_->addSubview(lblHelp_);
    for (size_t i = 0; i < arrayIconName().size(); ++i) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        if (auto image = ui::Image::named(arrayIconName()[i])) {
            b->setBackgroundImage(image);
        } else {
            // Without the artwork the icon is drawn as its glyph on its colour.
            const IconLook& look = kLooks[i];
            // The result is used without a test, so each colour in kLooks has to be a valid hex
            // value.
            b->setBackgroundColor(*ui::Color::fromHex(look.colour));
            b->setTitle(NSStringAwesome::awesomeIcon(look.glyph));
            b->setTitleColor(ui::Color::white());
            b->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontSolid, 28));
        }
        b->setAccessibilityLabel(arrayIconName()[i]);
        b->setTag(static_cast<int>(i));
        b->layer().cornerRadius = 12;
        b->setClipsToBounds(true);
        const int tag = static_cast<int>(i);
        b->addAction([this, tag](ui::Control&) { selectChangeIcon(tag); }, ui::ControlEvents::TouchUpInside);
        viewChangeIcon_->addSubview(b);
        arrayBtnIcon_.push_back(b);
    }
    btnCancel_ = std::make_shared<CommonButton>();
    btnCancel_->setTitle(Config::appTextCancel());
    btnCancel_->setTitleColor(AppTheme::textStrong());
    btnCancel_->setBackgroundColor(AppTheme::base());
    btnCancel_->layer().cornerRadius = 5;
    btnCancel_->setClipsToBounds(true);
    btnCancel_->titleLabel()->setFont(AppTheme::fontM(17));
    btnCancel_->addAction([this](ui::Control&) { hide(); }, ui::ControlEvents::TouchUpInside);
    viewBg_->addSubview(btnCancel_);
}

void ChangeIconView::layoutSubviews() {
    const double W = frame().width(), H = frame().height();
    dim_->setFrame({0, 0, W, H});
    const double P = std::min(W - 20, kMaxWidth), d = P - 46;
    lblTitle_->setFrame({23, 21, d, 20});
    // An empty help text takes neither height nor the gap of 20 above it; a long one is held at
    // 200.
    const double help = lblHelp_->text().empty() ? 0 : std::min(lblHelp_->sizeThatFits({d, 200}).height, 200.0);
    lblHelp_->setFrame({23, lblTitle_->frame().maxY() + (help > 0 ? 20 : 0), d, help});
    // 115 is five gaps of 23: one at each side and three between four icons. A panel 355 wide
    // gives icons of 60.
    const double s = (P - 115) / 4;
    double x = 23, y = lblHelp_->frame().maxY() + 25, bottom = y;
    for (size_t i = 0; i < arrayBtnIcon_.size(); ++i) {
        // Four icons to a row: the fifth, i = 4, starts a second row 15 below the first.
        if (i > 0 && i % 4 == 0) {
            x = 23;
            y += s + 15;
        }
        arrayBtnIcon_[i]->setFrame({x, y, s, s});
        bottom = y + s;
        x += s + 23;
    }
    // The panel ends at bottom + 23 and the cancel button at bottom + 83, so the 95 added here
    // leaves 12 free under the button.
    const double containerHeight = bottom + 35 + 10 + 50;
    // Keeps either 10 or the notch inset below the container, not both: with H 800 and a container
    // of 300, an inset of 0 gives 490 and one of 34 gives 466.
    const double shownY = H - containerHeight - (Config::BottomNotchHeight() == 0 ? 10 : 0) - Config::BottomNotchHeight();
    viewBg_->setFrame({(W - P) / 2, shown_ ? shownY : H, P, containerHeight});
    viewChangeIcon_->setFrame({0, 0, P, bottom + 23});
    btnCancel_->setFrame({0, viewChangeIcon_->frame().maxY() + 10, P, 50});
}

void ChangeIconView::show(ui::ViewController& host) {
    setFrame(host.view()->bounds());
    // On a first show shown_ is still false, so this pass puts the panel under the edge and gives
    // the slide its starting point.
    layoutIfNeeded();
    host.view()->addSubview(shared_from_this());
    std::weak_ptr<ui::View> weak = shared_from_this();
    fnd::RunLoop::main().after(0.01, [weak] {
        if (auto s = std::static_pointer_cast<ChangeIconView>(weak.lock())) s->_show();
    });
}

void ChangeIconView::_show() {
    shown_ = true;
    ui::View::animate(kSlide, [this] {
        setBackgroundColor(AppTheme::colorBgOverlay());
        // The layout has to run inside the block, so that the move to the shown position is
        // animated; left to a later pass, the panel would jump.
        setNeedsLayout();
        layoutIfNeeded();
    });
}

void ChangeIconView::hide() {
    if (type_ != 1) {
        closed();
        return;
    }
    std::weak_ptr<ui::View> weak = shared_from_this();
    // Cleared before the slide, so a layout pass during or after it keeps the panel under the edge
    // instead of bringing it back.
    shown_ = false;
    ui::View::animate(kSlide, [this] {
        auto f = viewBg_->frame();
        viewBg_->setFrame({f.minX(), frame().height(), f.width(), f.height()});
    }, [weak](bool) {
        if (auto s = std::static_pointer_cast<ChangeIconView>(weak.lock())) s->closed();
    });
}

void ChangeIconView::closed() {
    if (auto d = delegate.lock()) d->didCloseChangeIconView(*this);
}

void ChangeIconView::tapOutside() {
    if (type_ == 1) hide();
}

void ChangeIconView::selectChangeIcon(int tag) {
    if (tag < 0 || tag >= static_cast<int>(arrayIconName().size())) return;
    std::optional<std::string> name;
    // Tag 0 leaves the name empty, which asks for the app's main icon; tag 1 turns image_xmasPig
    // into xmasPig.
    if (tag > 0) name = arrayIconName()[static_cast<size_t>(tag)].substr(std::string(kImagePrefix).size());
    std::weak_ptr<ui::View> weak = shared_from_this();
    ui::Application::sharedApplication().setAlternateIconName(name, [weak](const std::string& error) {
        // An error is only logged; the view closes in either case.
        if (!error.empty()) fnd::Log::warning(kTag, error);
        // The answer may come on another thread, so the view is touched only from the main loop.
        fnd::RunLoop::main().async([weak] {
            if (auto s = std::static_pointer_cast<ChangeIconView>(weak.lock())) s->hide();
        });
    });
}
