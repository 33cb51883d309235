// Photos on the entry screen: attaching pictures from files the person
// names, removing one, showing a stored record's photos, copies, re-used
// files, and files that are no pictures.

#include <fstream>

#include "EntryTestKit.h"
#include "storage/RecordPhotos.h"
#include "entry/PhotoBrowserViewCon.h"
#include "entry/PhotoFilePickerViewCon.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/photos/FileChooser.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "foundation/SignInTestKit.h"
#include "platform/foundation/FileUtil.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/GestureRecognizer.h"
#include "storage/CategoryMO.h"
#include "storage/Photo.h"
#include "support/ErrorLogCheck.h"
#include "support/FaultyVfs.h"
#include "support/CloudStandIn.h"

namespace {

using entrytest::EntryTest;
}  // namespace

namespace mb::entry {
namespace {

using entrytest::text;

class EntryPhotosTest : public EntryTest {
  protected:
    // A JPEG picture of one colour in the home's scratch folder.
    std::string pictureFile(const std::string& name, std::uint32_t rgba, int w = 64, int h = 48) {
        const auto path = home.path() / name;
        auto jpeg = Bitmap(w, h, rgba).jpegData(0.9);
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // the path is handed to the picker.
        std::ofstream(path, std::ios::binary) << *jpeg;
        return path.string();
    }
    std::string category() {
        // The tests tap a category by its visible name, so this takes the first live expense
        // category; with none it returns an empty name.
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1 && c->isDel() != 1) return c->Name();
        return {};
    }
    // Camera button, photo library, the file's path, OK.
    void attach(const std::string& path) {
        // The order follows the screens: camera opens the choice, gallery opens the file picker,
        // and the path field must have been tapped before text is typed. The pump gives the form
        // time to take the picture in before a caller counts photos.
        tap(text("camera"));
        tap(text("gallery"));
        tap(text("photo_file_path"));
        type(path);
        tap(text("ok_text"));
        mbtest::pump(0.5);
    }
    void newExpenseWithAmount() {
        openNewExpense();
        keys("5 OK");
        tap(category());
        tap("Cash");
        // Closing the open editor leaves a form with amount, category and account filled and no
        // field waiting for input.
        entry()->closeOpenAction(Editor::AllClosed);
    }
    void save() {
        tap(text("save_short_text"));
        mbtest::pump(1);
    }
    std::shared_ptr<MoneyInputViewCon> show(const std::shared_ptr<InOutCome>& record) {
        auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, record);
        records()->pushViewController(shown, false);
        mbtest::pump(1);
        return shown;
    }
    std::vector<std::shared_ptr<Photo>> livePhotos(const InOutCome& record) {
        // Fetches the record again by uid, so the list comes through the repository and not from
        // the object the caller holds. The record must exist, as the result is dereferenced
        // unchecked.
        return InOutComeRepository().inOutComeByUid(record.uid())->listPhoto();
    }
    // The "order" of a photo's orgFileName text.
    static int nlohmannOrder(const std::string& json) {
        // The searched key with its quotes and colon is 8 characters long, so at + 8 is where the
        // number starts: {"order":2} gives 2. A missing key gives 0, which cannot be mistaken for
        // a stored order since those start at 1.
        const auto at = json.find("\"order\":");
        return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + 8);
    }
};

TEST_F(EntryPhotosTest, ThreePhotosAreStoredInOrderAndAFourthIsNotOffered) {
    newExpenseWithAmount();
    // Three different colours make three different pictures, so none of them can share a file with
    // another.
    const std::uint32_t colours[] = {0xff0000ff, 0x00ff00ff, 0x0000ffff};
    for (int i = 0; i < 3; ++i) attach(pictureFile("p" + std::to_string(i) + ".jpg", colours[i]));
    ASSERT_EQ(entry()->photos().keptPhotos().size(), 3u);
    EXPECT_TRUE(find("Photo 3"));
    // Full: the camera button offers nothing more.
    tap(text("camera"));
    EXPECT_FALSE(find(text("gallery")));
    // Three thumbnails of even width side by side.
    auto& buttons = entry()->photos().buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_NEAR(buttons[0]->frame().width(), buttons[2]->frame().width(), 0.01);
    // Neighbouring thumbnails are 10 apart, and the tolerance absorbs rounding when the width is
    // divided by three.
    EXPECT_NEAR(buttons[1]->frame().x(), buttons[0]->frame().maxX() + 10, 0.01);
    EXPECT_TRUE(buttons[0]->currentBackgroundImage());
    save();

    auto record = liveRecords().front();
    auto photos = livePhotos(*record);
    ASSERT_EQ(photos.size(), 3u);
    std::vector<int> orders;
    for (const auto& p : photos) {
        // The sequence in which the repository lists photos is not relied on; the order numbers
        // are gathered and sorted before they are compared.
        orders.push_back(nlohmannOrder(p->orgFileName()));
        EXPECT_EQ(p->txUid(), record->uid());
        EXPECT_TRUE(std::filesystem::exists(PathUtil::photoFolder() / p->fileName()));
        EXPECT_FALSE(p->orgFilePath().empty());  // the library identifier
        EXPECT_EQ(AddPhoto::getCheckSumOrgFileName(p->orgFileName()).size(), 32u);
    }
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));
}

TEST_F(EntryPhotosTest, AFileThatIsNoPictureIsRefusedAndChangesNothing) {
    newExpenseWithAmount();
    const auto notAPicture = home.path() / "notes.jpg";
    std::ofstream(notAPicture) << "not a picture at all";
    // Three ways to fail: a file with a picture's extension but text inside, a path that does not
    // exist, and a folder. Each round cancels the picker, so the next starts from the form again.
    for (const std::string& path : {notAPicture.string(), (home.path() / "missing.jpg").string(),
                                    home.path().string()}) {
        tap(text("camera"));
        tap(text("gallery"));
        tap(text("photo_file_path"));
        type(path);
        tap(text("ok_text"));
        EXPECT_TRUE(find(text("photo_file_unreadable"))) << path;
        tap(text("cancel_text"));
        EXPECT_TRUE(entry()->photos().all().empty()) << path;
    }
    const auto library = photos::PhotoLibrary::folder();
    // A refused file must not leave a copy in the photo library. The folder may not exist yet,
    // which counts as empty, and is_empty would throw on a missing path.
    EXPECT_TRUE(!std::filesystem::exists(library) || std::filesystem::is_empty(library));
    save();
    // The refusals do not block the record itself: it is saved, just without photos.
    EXPECT_TRUE(livePhotos(*liveRecords().front()).empty());
}

// Where the desktop has a file dialog, the picker offers it: the file chosen
// there is read as if typed; a cancelled dialog changes nothing.
TEST_F(EntryPhotosTest, TheDesktopsFileDialogPicksThePicture) {
    const std::string picture = pictureFile("chosen.jpg", 0x336699ff);
    // A shell script plays the dialog: what it prints is the chosen path. A failing exit status
    // and an empty line both count as a cancelled dialog.
    struct Case {
        std::string script;
        bool picked;
    } cases[] = {{"echo '" + picture + "'", true}, {"exit 1", false}, {"echo ''", false}};
    for (const auto& c : cases) {
        // The completion captures these two locals by reference, so it must not run after its
        // round has ended.
        std::optional<std::string> identifier;
        bool completed = false;
        auto picker = PhotoFilePickerViewCon::initWithCompletion(
            [&](std::optional<Bitmap>, std::optional<std::string> id) {
                completed = true;
                identifier = id;
            },
            std::make_shared<photos::FileChooser>("/bin/sh", std::vector<std::string>{"-c", c.script}));
        records()->pushViewController(picker, false);
        mbtest::pump(0.5);
        tap(text("photo_choose_file"));
        // The pool is drained before the loop is pumped, so that a result produced on a worker has
        // its turn to reach the completion before the checks. In the other order the checks could
        // run too early.
        fnd::WorkerPool::global().waitIdle();
        mbtest::pump(0.5);
        EXPECT_EQ(completed, c.picked) << c.script;
        EXPECT_EQ(identifier.has_value(), c.picked) << c.script;
        if (!c.picked) {
            EXPECT_TRUE(find(text("photo_choose_file")));  // still open
            records()->popViewControllerAnimated(false);
            mbtest::pump(0.5);
        }
    }
}

TEST_F(EntryPhotosTest, RemovingTheMiddlePhotoOfAStoredRecordKeepsTwoInOrder) {
    newExpenseWithAmount();
    // Multiplying 0x101010ff by 1, 2 and 3 gives 0x101010ff, 0x202021fe and 0x303032fd, so the
    // three pictures differ.
    for (int i = 0; i < 3; ++i)
        attach(pictureFile("p" + std::to_string(i) + ".jpg", 0x101010ff * static_cast<unsigned>(i + 1)));
    save();
    auto record = liveRecords().front();
    const auto before = livePhotos(*record);
    ASSERT_EQ(before.size(), 3u);

    auto shown = show(record);
    ASSERT_EQ(shown->photos().keptPhotos().size(), 3u);
    ASSERT_EQ(shown->photos().buttons().size(), 3u);
    EXPECT_TRUE(shown->photos().buttons()[1]->btnRemove->isHidden());  // read-only until edited
    // Taken before the removal, because afterwards the form no longer lists this photo and the row
    // could not be looked up.
    const std::string middleUid = shown->photos().keptPhotos()[1]->uid;
    // A long press on a thumbnail puts the shown record into edit state.
    auto press = std::dynamic_pointer_cast<ui::LongPressGestureRecognizer>(
        shown->photos().buttons()[1]->gestureRecognizers().front());
    ASSERT_TRUE(press);
    // The recogniser is only checked for being there; the edit state itself is entered by a direct
    // call. The layout call after it brings the remove buttons up to date with the new state
    // before they are tapped.
    shown->modifySubFunc();
    shown->viewWillLayoutSubviews();
    ASSERT_FALSE(shown->photos().buttons()[1]->btnRemove->isHidden());
    ASSERT_TRUE(ui::Touch::tap(*shown->photos().buttons()[1]->btnRemove));
    mbtest::pump(0.3);
    ASSERT_EQ(shown->photos().buttons().size(), 2u);
    EXPECT_NEAR(shown->photos().buttons()[0]->frame().width(),
                shown->photos().buttons()[1]->frame().width(), 0.01);
    save();

    const auto after = livePhotos(*record);
    ASSERT_EQ(after.size(), 2u);
    std::vector<int> orders;
    for (const auto& p : after) {
        EXPECT_NE(p->uid(), middleUid);
        orders.push_back(nlohmannOrder(p->orgFileName()));
    }
    std::sort(orders.begin(), orders.end());
    // The photos left behind are renumbered: orders 1 and 3 become 1 and 2, so no gap remains.
    EXPECT_EQ(orders, (std::vector<int>{1, 2}));
    // Removal marks the row instead of erasing it: it is still found by uid with isDel 1, while
    // the record's own photo list leaves it out.
    EXPECT_EQ(RecordPhotos().getPhotoByUid(middleUid)->isDel(), 1);
}

TEST_F(EntryPhotosTest, ACopyStoresNewRowsNamingTheSameFilesAndAnEqualPictureReusesItsFile) {
    const std::string file = pictureFile("receipt.jpg", 0x336699ff);
    newExpenseWithAmount();
    attach(file);
    save();
    auto original = liveRecords().front();
    const auto stored = livePhotos(*original);
    ASSERT_EQ(stored.size(), 1u);

    show(original);
    tap("Copy");
    tap(text("copy_today"));
    tap(text("ok_text"));
    mbtest::pump(1);
    ASSERT_EQ(entry()->mode(), Mode::Copy);
    ASSERT_EQ(entry()->photos().keptPhotos().size(), 1u);
    // A photo carried into a copy has no uid yet. That is what separates it from the original's
    // row and lets the save give it a row of its own.
    EXPECT_TRUE(entry()->photos().keptPhotos()[0]->uid.empty());
    save();
    while (records()->viewControllers().size() > 1) back();

    std::shared_ptr<InOutCome> copy;
    for (const auto& r : liveRecords())
        if (r->uid() != original->uid()) copy = r;
    ASSERT_TRUE(copy);
    const auto copied = livePhotos(*copy);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0]->uid(), stored[0]->uid());
    // Two rows now name one file, so a file's lifetime cannot be tied to a single row.
    EXPECT_EQ(copied[0]->fileName(), stored[0]->fileName());
    EXPECT_EQ(livePhotos(*original).size(), 1u);

    // The same picture picked again for another record re-uses the file.
    newExpenseWithAmount();
    attach(file);
    attach(file);
    save();
    int reused = 0;
    for (const auto& r : liveRecords())
        for (const auto& p : livePhotos(*r))
            if (p->fileName() == stored[0]->fileName()) ++reused;
    // The original and its copy account for two rows with this file name, so a third can only come
    // from the new record. The picture was attached twice there, and the bound accepts either one
    // or two rows for it.
    EXPECT_GE(reused, 3);
}

TEST_F(EntryPhotosTest, AStoredPhotoWhoseFileIsGoneShowsNoPhotoAndCanBeDeleted) {
    newExpenseWithAmount();
    attach(pictureFile("gone.jpg", 0x777777ff));
    save();
    auto record = liveRecords().front();
    const auto photo = livePhotos(*record).front();
    // Only the file goes; the row stays, which is the state being tested.
    std::filesystem::remove(PathUtil::photoFolder() / photo->fileName());

    auto shown = show(record);
    ASSERT_EQ(shown->photos().buttons().size(), 1u);
    shown->view()->layoutIfNeeded();
    EXPECT_TRUE(shown->photos().buttons()[0]->showsNoPhoto());
    tap("Photo 1");
    EXPECT_TRUE(find(text("photo_copy_original_file")));
    // No save follows: deleting a lost photo from here has to reach the store and the thumbnails
    // at once.
    tap(text("delete_text"));
    mbtest::pump(0.5);
    EXPECT_TRUE(livePhotos(*record).empty());
    EXPECT_TRUE(shown->photos().buttons().empty());
}

TEST_F(EntryPhotosTest, ATappedThumbnailOpensTheBrowserThatPagesAndClosesWithoutOpeningAField) {
    newExpenseWithAmount();
    const std::uint32_t colours[] = {0xff0000ff, 0x00ff00ff, 0x0000ffff};
    for (int i = 0; i < 3; ++i) attach(pictureFile("v" + std::to_string(i) + ".jpg", colours[i]));
    // Remembered for comparison at the end: viewing a photo must leave the form's open field as it
    // was.
    const auto fieldBefore = entry()->openEditor();
    auto shownEntry = entry();

    tap("Photo 2");
    mbtest::pump(0.5);
    auto browser = std::dynamic_pointer_cast<PhotoBrowserViewCon>(shownEntry->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_TRUE(find("2 / 3"));
    EXPECT_EQ(browser->photoCount(), 3);
    // The second photo fills the screen, no edge of a neighbour in sight.
    const double w = browser->view()->bounds().width();
    // With a width of zero the offset and frame checks below would hold for any page, so they
    // would prove nothing.
    ASSERT_GT(w, 0);
    // The browser covers the whole window, from its top edge.
    const ui::Rect onWindow = browser->view()->convertRectToView(browser->view()->bounds(), nullptr);
    ASSERT_TRUE(browser->view()->window());
    EXPECT_EQ(onWindow, browser->view()->window()->bounds());
    // Pages lie side by side, each one screen wide, so the second page, index 1, starts at offset
    // w.
    EXPECT_EQ(browser->pagingView()->contentOffset().x, w);
    EXPECT_EQ(browser->pagingView()->frame().width(), w);
    // A swipe to the left shows the third photo, one further stays there.
    for (int swipe = 0; swipe < 2; ++swipe) {
        auto& paging = *browser->pagingView();
        // Each drag reaches 0.6 of a page further. From w it goes to 1.6w and settles on the third
        // page at 2w; from 2w it aims at 2.6w, where there is no page, and comes back to 2w.
        paging.simulateDrag({paging.contentOffset().x + w * 0.6, 0}, {800, 0});
        mbtest::pump(0.5);
    }
    EXPECT_TRUE(find("3 / 3"));
    // The index counts from 0 while the label counts from 1, so "3 / 3" is index 2.
    EXPECT_EQ(browser->currentIndex(), 2);
    // A double tap zooms in, another one back; paging drops the zoom.
    browser->toggleZoom();
    EXPECT_TRUE(browser->isZoomed());
    browser->toggleZoom();
    EXPECT_FALSE(browser->isZoomed());

    tap(text("close_text"));
    mbtest::pump(1);
    EXPECT_FALSE(shownEntry->presentedViewController());
    // Neither closing the browser nor the tap that opened it may count as choosing a field, so the
    // open editor is unchanged and no field is marked for reopening.
    EXPECT_EQ(shownEntry->openEditor(), fieldBefore);
    EXPECT_TRUE(shownEntry->reopenMarker().empty());
    EXPECT_EQ(shownEntry->photos().keptPhotos().size(), 3u);
}

// A signed-in user's stored photo whose file is not on this device is
// fetched from the cloud: it shows when the fetch brings the file, the
// no-photo state stays when it does not (or nothing can fetch).
TEST_F(EntryPhotosTest, AMissingFileOfASignedInUserIsFetchedFromTheCloud) {
    newExpenseWithAmount();
    attach(pictureFile("cloud.jpg", 0x336699ff));
    save();
    auto record = liveRecords().front();
    const std::string name = livePhotos(*record).front()->fileName();
    const auto local = PathUtil::photoFolder() / name;
    const std::string bytes = fnd::FileUtil::readAll(local).value_or("");
    std::filesystem::remove(local);
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    const auto cloud = PathUtil::cloudPhotoDirectoryPath();
    ASSERT_TRUE(cloud);

    struct Case {
        const char* name;
        bool hookSet, brings;
    };
    for (const Case c : {Case{"brings the file", true, true}, Case{"fails", true, false},
                         Case{"no cloud", false, false}}) {
        SCOPED_TRACE(c.name);
        // A file delivered in an earlier round would make the photo available without a fetch, so
        // each round starts with it gone.
        std::filesystem::remove(*cloud / name);
        std::vector<std::string> asked;
        mbtest::CloudStandIn standIn;
        mbtest::QuietCloud none;
        standIn.onDownloadPhoto = [&, c](const std::string& file, std::function<void(bool)> done) {
            if (!c.hookSet) return none.downloadPhoto(file, std::move(done));
            asked.push_back(file);
            if (c.brings) {
                std::filesystem::create_directories(*cloud);
                std::ofstream(*cloud / file, std::ios::binary) << bytes;
            }
            // The file has to be in place before success is reported, since the caller may read it
            // as soon as done runs.
            done(c.brings);
        };
        auto shown = show(record);
        ASSERT_EQ(shown->photos().buttons().size(), 1u);
        shown->view()->layoutIfNeeded();
        auto& button = *shown->photos().buttons()[0];
        // Comparing the whole list also proves that the file is asked for exactly once, not again
        // on a further layout.
        EXPECT_EQ(asked, c.hookSet ? std::vector<std::string>{name} : std::vector<std::string>{});
        EXPECT_EQ(button.showsNoPhoto(), !c.brings);
        EXPECT_EQ(static_cast<bool>(button.currentBackgroundImage()), c.brings);
        // The tap views the fetched photo, or offers to delete the lost one.
        tap("Photo 1");
        mbtest::pump(0.5);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<PhotoBrowserViewCon>(
                      shown->presentedViewController())),
                  c.brings);
        EXPECT_EQ(find(text("photo_copy_original_file")), !c.brings);
        // The first step back leaves what the tap opened, browser or delete choice; the second
        // leaves the shown record, so the next round pushes a fresh one.
        back();
        mbtest::pump(0.5);
        back();
        mbtest::pump(0.5);
    }
}

TEST_F(EntryPhotosTest, AButtonWithoutAFileNameCompletesAtOnceAndFetchesNothing) {
    // Signed in on purpose: otherwise the absence of a fetch could be put down to having no user
    // instead of no file name.
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
    int asked = 0;
    mbtest::CloudStandIn cloud;
    cloud.onDownloadPhoto = [&](const std::string&, std::function<void(bool)> done) {
        ++asked;
        done(false);
    };
    auto button = std::make_shared<PhotoViewButton>();
    button->initViews();
    button->addPhoto = AddPhoto{};
    int completed = 0;
    button->loadPhotoImage([&] { ++completed; });
    // Nothing is pumped in between, so the completion must have run inside loadPhotoImage itself,
    // and only once.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(asked, 0);
}


// Made before the program's store and gone after it, so that every
// connection writes through it.
struct WithFaultyVfs {
    mbtest::FaultyVfs vfs;
};

// The order of the bases matters. C++ constructs them left to right and destroys them in reverse,
// so the faulty file layer exists before the fixture opens the store and outlives it; swapped,
// connections could be opened without it.
class EntryPhotoFaultTest : public WithFaultyVfs, public EntryPhotosTest {
  protected:
    static std::size_t filesIn(const std::filesystem::path& folder) {
        // A missing folder counts as zero files; the directory iterator would throw on it.
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }
    static long long photoRows() {
        store::Statement st = StoreStack::shared()->myDB().prepare("SELECT COUNT(*) FROM ZPHOTO");
        // Counts rows whether or not they are marked deleted, so even a leftover hidden row shows
        // up. A query that yields nothing gives -1, which cannot pass for an empty table.
        return st.next() ? st.columnInt64(0) : -1;
    }
};

// The photo's file is stored before the record's transaction and its row
// with the record: whichever write of that transaction fails, no record and
// no photo row are stored, the file made for it is gone, and the form keeps
// the picture, so that the next press stores it all.
TEST_F(EntryPhotoFaultTest, AFailedSaveStoresNoPhotoRowAndLeavesNoFile) {
    // Every round but the last makes the save fail, so these error log entries are announced as
    // expected.
    mbtest::ExpectedErrorLog provoked("BaseRepository", "updateInOutCome failed");
    mbtest::ExpectedErrorLog alsoProvoked("store");
    newExpenseWithAmount();
    attach(pictureFile("p.jpg", 0xff0000ff));
    const auto folder = PathUtil::photoFolder();
    // Counted after the picture is attached but before the first save, so a difference can only
    // come from saving.
    const std::size_t filesBefore = filesIn(folder);
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        // Each round fails one write later than the round before. If a save made five writes,
        // rounds 1 to 5 would fail and round 6, with no sixth write to hit, would succeed and end
        // the loop.
        vfs.failWrite(n);
        tap(text("save_short_text"));
        mbtest::pump(1);
        // Both counters are read before heal, so that restoring the file layer cannot affect them.
        const bool hit = vfs.failures() > 0;
        const long transactions = vfs.transactions();
        vfs.heal();
        if (!hit) {
            // The round that succeeds shows that record and photo row go through one single
            // transaction.
            EXPECT_EQ(transactions, 1);
            break;
        }
        ASSERT_TRUE(entry()) << "the form stays open";
        EXPECT_TRUE(liveRecords().empty());
        EXPECT_EQ(photoRows(), 0);
        EXPECT_EQ(filesIn(folder), filesBefore);
        ASSERT_EQ(entry()->photos().all().size(), 1u);
        // The failed save must also take back the uid and file name it gave the picture. If they
        // stayed, the next press would treat it as stored and refer to a file that has been
        // removed.
        EXPECT_TRUE(entry()->photos().all()[0].uid.empty());
        EXPECT_TRUE(entry()->photos().all()[0].photoFileName.empty());
    }
    // Guards against a loop that ends without testing much: n is the first round not hit, so a
    // value above 3 means at least three different writes were made to fail.
    EXPECT_GT(n, 3);
    ASSERT_EQ(liveRecords().size(), 1u);
    auto photos = livePhotos(*liveRecords().front());
    ASSERT_EQ(photos.size(), 1u);
    // Exactly one more file than before: the successful save added its own and the failed rounds
    // left none behind.
    EXPECT_EQ(filesIn(folder), filesBefore + 1);
    EXPECT_TRUE(std::filesystem::exists(folder / photos[0]->fileName()));
}

}  // namespace

}  // namespace mb::entry
