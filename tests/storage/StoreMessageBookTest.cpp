// The message book storage answers from the store, and the one that
// answers while none is installed.
#include <gtest/gtest.h>

#include "platform/foundation/Installed.h"
#include "storage/Etc.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/MessageMacro2.h"
#include "storage/StorageFixture.h"
#include "storage/StoreMessageBook.h"
#include "support/ErrorLogCheck.h"
#include "support/ManualClock.h"

namespace storagetest {
namespace {

// The book is handed no stack of its own; it answers from the shared one that StorageTest
// installs, so rows saved through context() are what it reads.
class StoreMessageBookTest : public StorageTest {
  protected:
    std::shared_ptr<MessageMacro2> macro(const std::string& name) {
        // The macro is not saved: the tests hand the object itself to the macro source, and the
        // uid, such as "M-KB", just keeps the rows apart.
        auto m = mb::entity::as<MessageMacro2>(
            context().insertObject(MessageMacro2::kEntityName, "M-" + name));
        m->setMacroAssetName(name);
        return m;
    }

    mbtest::ManualClock clock;
    StoreMessageBook book;
};

TEST_F(StoreMessageBookTest, MacroListsComeFromTheInstalledMacroSourceWithoutTheFixedRows) {
    const auto longer = macro("신한카드");
    const auto shorter = macro("KB");
    MessageMacroData keyword;
    keyword.smsString = "월급통장";
    macroLists.userCustom = {keyword};
    macroLists.macros = {longer, shorter};

    EXPECT_EQ(book.builtInMacroNames(), (std::vector<std::string>{"신한카드", "KB"}));
    EXPECT_TRUE(macroLists.excludedAsked);
    // Reset between the two asks, so that the second check cannot pass on the flag the first one
    // left.
    macroLists.excludedAsked = false;
    EXPECT_EQ(book.builtInMacros(), (std::vector<std::shared_ptr<MessageMacro2>>{longer, shorter}));
    EXPECT_TRUE(macroLists.excludedAsked);
    ASSERT_EQ(book.userMacros().size(), 1u);
    EXPECT_EQ(book.userMacros()[0].smsString, "월급통장");

    // Each ask reads the source again.
    macroLists.macros = {shorter};
    EXPECT_EQ(book.builtInMacros().size(), 1u);
}

// One live and one deleted record are stored, so that an answer holding both, or the wrong one,
// would show.
TEST_F(StoreMessageBookTest, RecordsAndRemovalWordsAreTheStoresLiveOnes) {
    EtcRepository().addEtcUserSettingByType(mb::EtcDataType::sms_remove_text, "(주)");
    const std::string text = "신한카드 승인 12,000원 스타벅스";
    auto live = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "R1"));
    live->setSmsOrigine(text);
    auto gone = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName, "R2"));
    gone->setSmsOrigine("삭제된 문자");
    gone->setIsDel(1);
    ASSERT_TRUE(context().save());

    EXPECT_EQ(book.removalWords(), (std::vector<std::string>{"(주)"}));
    ASSERT_EQ(book.liveRecords().size(), 1u);
    EXPECT_EQ(book.liveRecords()[0]->uid(), "R1");
    ASSERT_NE(book.recordBySmsOrigine(text), nullptr);
    EXPECT_EQ(book.recordBySmsOrigine(text)->uid(), "R1");
    // The text of a deleted record is in the store, yet it gets the same null as a text that was
    // not stored at all.
    EXPECT_EQ(book.recordBySmsOrigine("삭제된 문자"), nullptr);
    EXPECT_EQ(book.recordBySmsOrigine("없는 문자"), nullptr);
}

TEST(MessageBookTest, WithNoneInstalledEveryAnswerIsEmptyAndTheFaultIsWritten) {
    NoMessageBook none;
    // Declared after `none`, so the installation ends before the book it points to is gone.
    fnd::Installed<MessageBook>::Scope nothing(none);
    MessageBook& book = MessageBook::current();
    EXPECT_EQ(&book, &none);
    // Stands before the first question, since the questions are what cause the expected error
    // line.
    mbtest::ExpectedErrorLog uninstalled("services", "MessageBook was used, but none is installed");
    EXPECT_TRUE(book.builtInMacroNames().empty());
    EXPECT_TRUE(book.removalWords().empty());
    EXPECT_TRUE(book.liveRecords().empty());
    EXPECT_EQ(book.recordBySmsOrigine("x"), nullptr);
    EXPECT_TRUE(book.categories().empty());
    EXPECT_EQ(book.subCurrencyByIso("USD"), nullptr);
    EXPECT_EQ(book.mainCurrency(), nullptr);
    EXPECT_FALSE(book.isUseSubCategory());
    EXPECT_TRUE(book.regionCode().empty());
    EXPECT_TRUE(book.userMacros().empty());
    EXPECT_TRUE(book.builtInMacros().empty());
    EXPECT_EQ(book.liveAsset("A"), nullptr);
    EXPECT_FALSE(book.turkishApp());
}

// The addresses are compared, so this shows which book is chosen without asking it anything. Null
// stands for no book handed over and falls back to the installed one.
TEST(MessageBookTest, AHandedBookIsReadBeforeTheInstalledOne) {
    NoMessageBook installed;
    fnd::Installed<MessageBook>::Scope scope(installed);
    StoreMessageBook handed;
    EXPECT_EQ(&MessageBook::handedOr(&handed), &handed);
    EXPECT_EQ(&MessageBook::handedOr(nullptr), &installed);
}

}  // namespace
}  // namespace storagetest
