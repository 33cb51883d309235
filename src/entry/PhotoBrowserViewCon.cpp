/*
 * Shows a set of photos full screen, one per page, with a counter, a close button and double-tap
 * zoom. Photos and start index are set before the view loads; loading then builds one inner scroll
 * view per photo inside an outer paging one. The current index is the shared state: layout derives
 * the counter, the zoomed page and the scroll position from it, and a finished swipe writes it
 * back. Closing runs the owner's callback once.
 */
#include "entry/PhotoBrowserViewCon.h"

#include <algorithm>
#include <cmath>

#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// A page never needs more pixels than this on its longer side.
constexpr int kPageSide = 2048;
constexpr double kDoneWidth = 38, kDoneHeight = 68;

std::shared_ptr<ui::Image> pageImage(const Bitmap& photo) {
    // An empty photo still gets its page, just without a picture, so page and photo indexes stay
    // equal.
    if (photo.empty()) return nullptr;
    const Bitmap fitted = photo.resizedImageByWidth2(kPageSide);
    return ui::Image::fromRGBA(fitted.width(), fitted.height(), fitted.pixels(), "photo");
}

}  // namespace

std::shared_ptr<PhotoBrowserViewCon> PhotoBrowserViewCon::initWithPhotos(std::vector<Bitmap> photos,
                                                                         int startIndex) {
    auto browser = std::make_shared<PhotoBrowserViewCon>();
    // Black from the window's top edge: no sheet's gap above the photos.
    browser->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    browser->photos_ = std::move(photos);
    // An index out of range moves to the nearest photo: 7 with three photos becomes 2. The inner
    // max keeps the upper limit at 0 for an empty list, as std::clamp requires a limit not below
    // the lower one.
    browser->currentIndex_ = std::clamp(startIndex, 0, std::max(0, browser->photoCount() - 1));
    return browser;
}

void PhotoBrowserViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    // The gesture and button handlers are kept by views that this controller owns, so they hold it
    // weakly to avoid a cycle.
    std::weak_ptr<PhotoBrowserViewCon> weak =
        std::static_pointer_cast<PhotoBrowserViewCon>(shared_from_this());

    paging_ = std::make_shared<ui::ScrollView>();
    paging_->setPagingEnabled(true);
    paging_->setBounces(true);
    paging_->setShowsHorizontalScrollIndicator(false);
    paging_->setShowsVerticalScrollIndicator(false);
    // The cast goes down to this class first, because the delegate interface is a separate base
    // that can't be reached directly from the shared_from_this type.
    paging_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
        std::static_pointer_cast<PhotoBrowserViewCon>(shared_from_this())));
    view()->addSubview(paging_);
    for (size_t i = 0; i < photos_.size(); ++i) {
        // Each photo has a scroll view of its own, so an enlarged one can be panned within its
        // page. Pages get no delegate, so that panning never reaches pageSettled.
        auto page = std::make_shared<ui::ScrollView>();
        page->setShowsHorizontalScrollIndicator(false);
        page->setShowsVerticalScrollIndicator(false);
        auto image = std::make_shared<ui::ImageView>(pageImage(photos_[i]));
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        image->setAccessibilityLabel(
            fnd::format("%@ %d", NSStringLocalized::localizedXml("photo_text"), static_cast<int>(i) + 1));
        page->addSubview(image);
        auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock()) s->toggleZoom();
        });
        doubleTap->setNumberOfTapsRequired(2);
        page->addGestureRecognizer(doubleTap);
        paging_->addSubview(page);
        pages_.push_back(page);
    }

    btnDone_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    if (auto chevron = ui::Image::named("chevronLeft.png")) {
        btnDone_->setImage(chevron);
    } else {
        btnDone_->setTitle(NSStringAwesome::awesomeIcon(NSStringAwesome::kGlyphChevronLeft));
        btnDone_->titleLabel()->setFont(ui::Font::fontWithName(NSStringAwesome::kAwesomeFontLight, 24));
        btnDone_->setTitleColor(ui::Color::white());
    }
    btnDone_->setAccessibilityLabel(NSStringLocalized::localizedXml("close_text"));
    btnDone_->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->done();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(btnDone_);

    lblCounter_ = std::make_shared<ui::Label>();
    lblCounter_->setTextAlignment(ui::TextAlignment::Center);
    lblCounter_->setTextColor(ui::Color::white());
    lblCounter_->setFont(ui::Font::systemFont(17));
    view()->addSubview(lblCounter_);
}

void PhotoBrowserViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    // Photos show on black in either theme.
    view()->setBackgroundColor(ui::Color::black());
    const double w = view()->bounds().width(), h = view()->bounds().height();
    const double top = Config::StatusBarHeight();
    // Its right inset is the view's width less its own: it sits at the left.
    btnDone_->setFrame({0, top - 10, kDoneWidth, kDoneHeight});
    // Leaves the button's width free on both sides, which keeps the counter centred on the screen:
    // 375 points give a label of 299 starting at 38.
    lblCounter_->setFrame({kDoneWidth, top + 14, w - 2 * kDoneWidth, 20});
    lblCounter_->setText(counterText());
    paging_->setFrame({0, 0, w, h});
    paging_->setContentSize({w * static_cast<double>(pages_.size()), h});
    layoutPages();
    // Restores the page after a size change: index 2 lies at 800 when the view is 400 wide and at
    // 1600 when it is 800. As each layout scrolls to currentIndex_, that index has to be up to
    // date first.
    paging_->setContentOffset({w * currentIndex_, 0});
}

void PhotoBrowserViewCon::layoutPages() {
    const double w = view()->bounds().width(), h = view()->bounds().height();
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto& page = pages_[i];
        // Only the current page is ever enlarged; the others are laid out at scale 1, where the
        // centring offset below comes to 0.
        const bool zoomedPage = zoomed_ && static_cast<int>(i) == currentIndex_;
        const double scale = zoomedPage ? kZoomScale : 1;
        page->setFrame({w * static_cast<double>(i), 0, w, h});
        page->setContentSize({w * scale, h * scale});
        // Relies on the image view being the first subview added to the page.
        page->subviews().front()->setFrame({0, 0, w * scale, h * scale});
        // Zoomed in, the page opens on the middle of the photo.
        page->setContentOffset({(w * scale - w) / 2, (h * scale - h) / 2});
    }
}

std::string PhotoBrowserViewCon::counterText() const {
    return fnd::format("%d / %d", currentIndex_ + 1, photoCount());
}

// Any change of index ends the zoom. Before the view has loaded only the index is stored, and the
// first layout applies it.
void PhotoBrowserViewCon::setCurrentIndex(int index) {
    if (photos_.empty()) return;
    currentIndex_ = std::clamp(index, 0, photoCount() - 1);
    zoomed_ = false;
    if (!isViewLoaded()) return;
    view()->setNeedsLayout();
    // Forces the layout now, so the counter and scroll position match the new index when the call
    // returns.
    view()->layoutIfNeeded();
}

void PhotoBrowserViewCon::toggleZoom() {
    zoomed_ = !zoomed_;
    if (isViewLoaded()) layoutPages();
}

// Rounds to the nearest page: an offset of 790 at width 400 is 1.975, so page 2. Settling back on
// the same page changes nothing and keeps its zoom.
void PhotoBrowserViewCon::pageSettled() {
    const double w = paging_->bounds().width();
    // Without a width there is no page to compute, and the division below would fail.
    if (w <= 0) return;
    const int page = static_cast<int>(std::lround(paging_->contentOffset().x / w));
    if (page != currentIndex_) setCurrentIndex(page);
}

void PhotoBrowserViewCon::scrollViewDidEndDecelerating(ui::ScrollView&) {
    pageSettled();
}

// Covers scrolls that end through an animation, while the method above covers swipes that coast to
// a stop.
void PhotoBrowserViewCon::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    pageSettled();
}

void PhotoBrowserViewCon::done() {
    // A second tap during the closing animation is ignored, so the callback can't run twice.
    if (closing_) return;
    closing_ = true;
    // Copied so that the completion block doesn't need this controller. If the browser wasn't
    // presented, there is nothing to dismiss and the callback runs at once.
    auto finished = onDone;
    if (presentingViewController())
        dismissViewControllerAnimated(true, [finished] {
            if (finished) finished();
        });
    else if (finished)
        finished();
}
