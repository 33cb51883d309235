/*
 * Runs the file, backup and photo helpers on real files below a temporary home and checks both
 * their answers and what is left on disk. The fixture makes a work folder and offers short ways to
 * write and read in it, so that a test can set up a state, call one helper and look at the
 * outcome. Photos take a longer path: they are scaled, encoded as JPEG and stored by name, or
 * fetched from the library with a completion that arrives on the main loop. The user and the photo
 * library are shared state, which the tests set up before they rely on it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "SignInTestKit.h"
#include "foundation/Bitmap.h"
#include "foundation/CurrentUser.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Gzip.h"
#include "platform/photos/PhotoLibrary.h"
#include "support/ErrorLogCheck.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using fnd::FileUtil;

class UtilFilesTest : public ::testing::Test {
  protected:
    fs::path at(const std::string& name) const { return home_.path() / "work" / name; }
    // Makes missing parent folders itself, unlike the helpers under test, which refuse a target
    // whose parent does not exist.
    void write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(at(name).parent_path());
        std::ofstream(at(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        return FileUtil::readAll(at(name)).value_or("<none>");
    }
    void SetUp() override { fs::create_directories(home_.path() / "work"); }
    mbtest::TempHome home_;
};

TEST_F(UtilFilesTest, FoldersAreMadeOnlyWhereNothingIsAndTheParentExists) {
    EXPECT_TRUE(Util::createDirectoryAtPath(at("new")));
    EXPECT_TRUE(Util::isDirectory(at("new")));
    EXPECT_FALSE(Util::createDirectoryAtPath(at("new")));      // already there
    EXPECT_FALSE(Util::createDirectoryAtPath(at("no/such")));  // parent missing
    // The refused nested path must not leave its first part behind.
    EXPECT_FALSE(Util::fileExistsAtPath(at("no")));
}

TEST_F(UtilFilesTest, CopyMoveRemoveAndCreateReplaceTheirTargets) {
    write("a", "AAA");
    write("b", "old");
    EXPECT_TRUE(Util::copyItemAtPath(at("a"), at("b")));
    EXPECT_EQ(read("b"), "AAA");
    // Onto itself: nothing may be lost.
    EXPECT_TRUE(Util::copyItemAtPath(at("a"), at("a")));
    // Replacing normally means clearing the target first. With source and target the same file,
    // that would delete the only copy.
    EXPECT_EQ(read("a"), "AAA");

    write("c", "CCC");
    EXPECT_TRUE(Util::moveItemAtPath(at("c"), at("b")));
    EXPECT_EQ(read("b"), "CCC");
    EXPECT_FALSE(Util::fileExistsAtPath(at("c")));
    // The source has to be checked before the target is touched; otherwise a failed move would
    // cost the file that was already there.
    EXPECT_FALSE(Util::moveItemAtPath(at("c"), at("b")));  // no source: target kept
    EXPECT_EQ(read("b"), "CCC");

    EXPECT_TRUE(Util::createFileAtPath(at("b"), "new"));
    EXPECT_EQ(read("b"), "new");
    // The folder is not empty, so replacing it with a file needs a removal of the whole tree, not
    // of a single entry.
    fs::create_directories(at("dir/inside"));
    EXPECT_TRUE(Util::createFileAtPath(at("dir"), "file now"));
    EXPECT_EQ(read("dir"), "file now");
    EXPECT_FALSE(Util::createFileAtPath(at("missing/x"), "x"));

    EXPECT_TRUE(Util::removeItemAtPath(at("b")));
    EXPECT_FALSE(Util::fileExistsAtPath(at("b")));
    // Removing something that is already gone is reported as false, not as success.
    EXPECT_FALSE(Util::removeItemAtPath(at("b")));
}

TEST_F(UtilFilesTest, ItemKindsDoNotFollowLinks) {
    write("file", "x");
    fs::create_directories(at("folder"));
    fs::create_symlink(at("file"), at("link"));
    struct Case {
        const char* name;
        bool exists, isFile, isDirectory;
    };
    // Existence looks through the link to its target, while the two kind checks look at the entry
    // itself. A link to a file thus exists but is neither file nor folder.
    const Case cases[] = {
        {"file", true, true, false},
        {"folder", true, false, true},
        {"link", true, false, false},  // exists through the link, but is a link
        {"none", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Util::fileExistsAtPath(at(c.name)), c.exists);
        EXPECT_EQ(Util::isFile(at(c.name)), c.isFile);
        EXPECT_EQ(Util::isDirectory(at(c.name)), c.isDirectory);
    }
}

TEST_F(UtilFilesTest, GzipFileIsWrittenAndItsBytesReturned) {
    // Five thousand equal bytes compress very well, so the size comparison below cannot fail by
    // chance.
    const std::string data(5000, 'q');
    std::optional<std::string> bytes = Util::newCreateZipFileTempDirectory(data, at("x.gz"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, read("x.gz"));
    EXPECT_LT(bytes->size(), data.size());
    // The second argument bounds the unpacked size; 1 << 20 is 1,048,576, far above the 5000 bytes
    // expected.
    EXPECT_EQ(fnd::Gzip::decompress(*bytes, 1 << 20).bytes, data);
    // When the file cannot be written no bytes are returned either, so a result always stands for
    // a file on disk.
    EXPECT_FALSE(Util::newCreateZipFileTempDirectory(data, at("missing/x.gz")).has_value());
}

TEST_F(UtilFilesTest, FileListHoldsRegularFilesWithSizesAndDates) {
    write("list/20240105_093015.ztbak", std::string(1500, 'x'));
    write("list/a.tsv", "1");
    fs::create_directories(at("list/sub"));
    fs::create_directories(at("list/sub2"));

    std::optional<std::vector<BackupFile>> files = Util::listFileWithFolderPath(at("list"));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    // Taking entries by index relies on the order of the list: the name starting with a digit
    // comes before "a.tsv".
    const BackupFile& backup = (*files)[0];
    EXPECT_EQ(backup.fileName, "20240105_093015.ztbak");
    EXPECT_EQ(backup.displayFileName, backup.fileName);
    EXPECT_EQ(backup.filePath, at("list/20240105_093015.ztbak"));
    // Sizes count in thousands and are rounded: 1500 / 1000 = 1.5 gives 2 KB, whereas 1500 / 1024
    // = 1.46 would have given 1.
    EXPECT_EQ(backup.byte, "2 KB");
    EXPECT_EQ(backup.date, FileUtil::attributesOfItem(backup.filePath)->modificationDate);
    EXPECT_EQ((*files)[1].byte, "1 byte");

    EXPECT_EQ(Util::listDirectroyWithFolderPath(at("list")),
              (std::vector<std::string>{"sub", "sub2"}));
    // An empty path is a wrong call and gives no list at all. A folder that does not exist,
    // checked last, gives an empty list.
    EXPECT_FALSE(Util::listFileWithFolderPath("").has_value());
    EXPECT_FALSE(Util::listDirectroyWithFolderPath("").has_value());
    std::optional<std::vector<BackupFile>> none = Util::listFileWithFolderPath(at("none"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(UtilFilesTest, SignedInUsersIdIsLeftOutOfShownNames) {
    write("list/20240105_093015_u1.ztbak", "x");
    write("list/other_u2.ztbak", "x");
    // Signing in must come before the listing, because the shown names are filled in while the
    // list is built.
    ASSERT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("u1", "d1")));
    std::optional<std::vector<BackupFile>> files = Util::listFileWithFolderPath(at("list"));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    // The real name keeps the id, as it must still match the file on disk. Only the shown name
    // loses "_u1", and the id of another user stays visible.
    EXPECT_EQ((*files)[0].fileName, "20240105_093015_u1.ztbak");
    EXPECT_EQ((*files)[0].displayFileName, "20240105_093015.ztbak");
    EXPECT_EQ((*files)[1].displayFileName, "other_u2.ztbak");
}

TEST(UtilFileKindsTest, ImportAndBackupExtensions) {
    for (const char* e : {"txt", "tsv"}) EXPECT_TRUE(Util::isRecoverFileByPathExtension(e)) << e;
    // The comparison is exact, so upper case is refused; the caller has to pass the extension
    // without a dot and in lower case.
    for (const char* e : {"TXT", "csv", "", "ztbak"})
        EXPECT_FALSE(Util::isRecoverFileByPathExtension(e)) << e;
    EXPECT_TRUE(Util::isBackupFile("ztbak"));
    for (const char* e : {"ZTBAK", "gz", "ztbak.gz", ""}) EXPECT_FALSE(Util::isBackupFile(e)) << e;
}

TEST_F(UtilFilesTest, PhotosAreStoredAsJpegWithinTheSizeLimits) {
    struct Case {
        int w, h, outW, outH;
    };
    // The first photo is scaled by 2048 / 4000 = 0.512, and 3000 * 0.512 = 1536 keeps its shape.
    // The second is within the limits and is not enlarged.
    const Case cases[] = {{4000, 3000, 2048, 1536}, {600, 900, 600, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const double kib = Util::saveResizeImage(Bitmap(c.w, c.h, 0x3366ccff), "p.jpg");
        const fs::path saved = PathUtil::photoFolder() / "p.jpg";
        ASSERT_GT(kib, 0);
        // The returned number is the size of the stored file in KiB, taken after encoding, not the
        // size of the bitmap in memory.
        EXPECT_DOUBLE_EQ(kib, static_cast<double>(fs::file_size(saved)) / 1024);
        const std::optional<Bitmap> back = Bitmap::read(saved);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), c.outW);
        EXPECT_EQ(back->height(), c.outH);
        EXPECT_EQ(FileUtil::readAll(saved)->substr(0, 2), "\xff\xd8");  // JPEG
    }
}

TEST_F(UtilFilesTest, NoisyPhotoIsReencodedUntilItFits) {
    // Noise at full quality is far above 2 MiB; a lower quality must fit.
    std::mt19937 random(1);
    std::vector<std::uint8_t> px(2048u * 1536 * 4);
    for (std::uint8_t& b : px) b = random() & 0xff;
    // The size already fits the limit on the sides, as the 2048x1536 result above shows. Scaling
    // cannot help here, and the saving has to come from the quality.
    const Bitmap noise = *Bitmap::fromPixels(2048, 1536, std::move(px));
    // Makes sure the first attempt is too large; otherwise the test would pass without any second
    // encoding.
    ASSERT_GT(noise.jpegData(1.0)->size(), 2048u * 1024);

    const double kib = Util::saveResizeImage(noise, "noise.jpg");
    // Needed beside the upper bound, because the failure value -1 would satisfy that bound as
    // well.
    EXPECT_GT(kib, 0);
    EXPECT_LE(kib, Util::kPhotoMaxKiB);
}

TEST_F(UtilFilesTest, PhotoNamesMustStayInThePhotoFolder) {
    mbtest::ExpectedErrorLog provoked("Util", "refused file name");
    // Even "a/b.jpg", which would stay below the photo folder, is refused: a name must be a single
    // plain component.
    for (const char* name : {"../escape.jpg", "a/b.jpg", "", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Util::saveResizeImage(Bitmap(10, 10), name), -1);
    }
    EXPECT_FALSE(fs::exists(PathUtil::photoFolder().parent_path() / "escape.jpg"));
}

}  // namespace

// Library photos come back decoded on the main loop; references that name no
// picture never call back; a picture too large to decode whole falls back to
// the fitted request (the stand-in keeps no renditions, so that one fails too).
TEST_F(UtilFilesTest, LibraryPhotosAreFoundByEitherKindOfReference) {
    mbtest::ManualClock clock;
    auto& library = photos::PhotoLibrary::shared();
    // The library is one object for the whole process, so requests of earlier tests are dropped
    // before the record is read at the end.
    library.clearRecord();
    const auto png = Bitmap(4, 3, 0x336699ff).pngData();
    ASSERT_TRUE(png);
    const auto id = library.addAsset(*png, "png");
    ASSERT_TRUE(id);
    // The asset exists and has a picture's extension, but its bytes cannot be decoded. This
    // separates a photo that fails to load from a reference that names none.
    const auto broken = library.addAsset("not a picture", "jpg");
    ASSERT_TRUE(broken);

    struct Case {
        std::string reference;
        int calls;  // completions expected
        int width;  // of the image delivered, 0 for none
    };
    // The id is taken from a library identifier, with or without its suffix, or from between "id="
    // and "&ext=" in a URL. The broken photo does call back, once and without an image, so a
    // caller waiting for it is released.
    const Case cases[] = {
        {*id + "/L0/001", 1, 4},
        {*id, 1, 4},
        {"assets-library://asset/asset.PNG?id=" + *id + "&ext=PNG", 1, 4},
        {"assets-library://asset/asset.PNG?id=" + *id, 0, 0},  // no "&ext="
        {"", 0, 0},
        {"NO-SUCH-PHOTO/L0/001", 0, 0},
        {"../" + *id, 0, 0},
        {*broken, 1, 0},
    };
    for (const auto& c : cases) {
        int calls = 0;
        int width = 0;
        // The completion captures the counters by reference, so the loop has to be pumped before
        // this pass ends and they go out of scope.
        Util::galleryOriginalImageWithPath(c.reference, [&](std::optional<Bitmap> image) {
            ++calls;
            width = image ? image->width() : 0;
        });
        EXPECT_EQ(calls, 0) << c.reference;  // never before the main loop runs
        mbtest::pump(0);
        EXPECT_EQ(calls, c.calls) << c.reference;
        EXPECT_EQ(width, c.width) << c.reference;
    }
    const auto record = library.requestRecord();
    ASSERT_FALSE(record.empty());
    // This holds because the broken photo is the last row: its final request is the fitted one,
    // sent after the full picture could not be decoded.
    EXPECT_EQ(record.back(), "image " + *broken + " 780x1688");
}
