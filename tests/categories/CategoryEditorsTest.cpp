// The category list, sub-category list and add screens driven from the more
// tab: add, rename, move between parents, the sub-category switch and a
// delete with records, each checked on screen and in the store.

#include "CategoryScreensTestKit.h"
#include "categories/CategoryAddViewController.h"
#include "categories/CategoryEditCell.h"
#include "categories/CategoryEditViewController.h"
#include "categories/SubCateEditViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/Format.h"
#include "storage/EtcRepository.h"
#include "storage/InOutCome.h"
#include "storage/StoreStack.h"

namespace {

using cattest::CategoryScreensTest;

class CategoryEditorsTest : public CategoryScreensTest {
  protected:
    std::shared_ptr<ui::TextField> field() {
        return std::dynamic_pointer_cast<ui::TextField>(app->window()->firstResponder());
    }
    // Replaces the focused field's text as a person deleting it and typing.
    void retype(const std::string& text) {
        auto f = field();
        ASSERT_TRUE(f);
        while (f->deleteBackward()) {
        }
        type(text);
    }
    void save() { tap(text("save_short_text")); }
    int maxOrder() {
        int most = 0;
        CategoryRepository repo;
        for (int doType : {0, 1})
            for (const auto& m : repo.getMainCategoryByInOutType(doType, true)) {
                most = std::max(most, m->Order());
                for (const auto& s : repo.subCategoryByPuid(m->uid())) most = std::max(most, s->Order());
            }
        return most;
    }
    void subCategoriesOn(bool on) {
        ASSERT_TRUE(top<CategoryEditViewController>());
        if (mb::DelegateSettings::shared().isUseSubCategory != on) tap(text("config2_list3"));
        ASSERT_EQ(EtcRepository().getUseSubCategory() &&
                      EtcRepository().getUseSubCategory()->Data() == "1",
                  on);
    }
    std::shared_ptr<InOutCome> addRecord(const std::string& uid, const std::string& categoryUid) {
        auto* ctx = app->storeStack()->managedObjectContext();
        auto r = std::dynamic_pointer_cast<InOutCome>(ctx->insertObject(InOutCome::kEntityName, uid));
        r->setDo_Type("1");
        r->setAmount(12);
        r->setAmountSub(12);
        r->setCategoryUid(categoryUid);
        r->setIsDel(0);
        EXPECT_TRUE(ctx->save().ok());
        return r;
    }
};

TEST_F(CategoryEditorsTest, AddAndRenameMainCategories) {
    openMore("config2_list2");
    const auto before = mains(1).size();
    const int highest = maxOrder();

    tap("Add");
    EXPECT_TRUE(find(text("config2_list2_title")));
    // An empty name stays on the screen with the message and writes nothing.
    save();
    EXPECT_EQ(toast(), text("popup_message7"));
    EXPECT_TRUE(top<CategoryAddViewController>());
    type("Pets");
    save();
    ASSERT_TRUE(top<CategoryEditViewController>()) << screenText();
    EXPECT_TRUE(find("Pets"));
    auto pets = category("Pets", 1);
    ASSERT_TRUE(pets);
    EXPECT_EQ(pets->Status(), 0);
    EXPECT_EQ(pets->Order(), highest + 1);
    EXPECT_EQ(mains(1).size(), before + 1);
    EXPECT_EQ(mains(1).back()->uid(), pets->uid()) << "a new category is listed last";

    // The same name again is accepted as a second category.
    tap("Add");
    type("Pets");
    save();
    EXPECT_EQ(mains(1).size(), before + 2);
    const auto second = mains(1).back();

    // Sub-categories off: a row opens the rename screen.
    subCategoriesOn(false);
    tap("Edit Pets");
    ASSERT_TRUE(top<CategoryAddViewController>());
    EXPECT_FALSE(find(text("config_move_button"))) << "no move while sub-categories are off";
    retype("Cats and dogs");
    save();
    ASSERT_TRUE(top<CategoryEditViewController>());
    EXPECT_TRUE(find("Cats and dogs"));
    // The button of the last row named Pets is the second one.
    auto renamed = CategoryRepository().categoryByUId(second->uid());
    EXPECT_EQ(renamed->Name(), "Cats and dogs");
    EXPECT_EQ(renamed->Order(), second->Order());
    EXPECT_EQ(CategoryRepository().categoryByUId(pets->uid())->Name(), "Pets");

    // Income has its own list and its own add code.
    back();
    tap(text("config2_list1"));
    tap("Add");
    EXPECT_TRUE(find(text("config2_list1_title")));
    type("Tips");
    save();
    ASSERT_TRUE(category("Tips", 0));
    EXPECT_EQ(category("Tips", 0)->doType(), 0);
}

TEST_F(CategoryEditorsTest, SubCategoriesOnAndOff) {
    openMore("config2_list2");
    const auto food = mains(1).front();
    subCategoriesOn(true);
    const int had = static_cast<int>(CategoryRepository().subCategoryByPuid(food->uid()).size());
    const std::string counted = fnd::format("%@(%d)", food->Name(), had + 2);

    // With sub-categories on a row opens the sub-category list.
    tap("Edit " + food->Name());
    ASSERT_TRUE(top<SubCateEditViewController>());
    tap("Add");
    type("Lunch");
    save();
    ASSERT_TRUE(top<SubCateEditViewController>());
    tap("Add");
    type("(Dinner)");
    save();
    EXPECT_TRUE(find("Lunch"));
    auto lunch = category("Lunch", 1);
    ASSERT_TRUE(lunch);
    EXPECT_EQ(lunch->Status(), 2);
    EXPECT_EQ(lunch->pUid(), food->uid());
    back();
    // The list counts them and names them, trimmed of punctuation at the ends.
    EXPECT_TRUE(find(counted)) << screenText();
    EXPECT_TRUE(find(", Lunch, (Dinner\"")) << screenText();
    // The longer name list stops before the row's pen button.
    auto list = top<CategoryEditViewController>();
    ASSERT_TRUE(list);
    int twoLineRows = 0;
    for (const auto& c : list->tableSubView()->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<CategoryEditCell>(c);
        if (!cell || cell->subCategoryNames()->isHidden()) continue;
        ++twoLineRows;
        EXPECT_LE(cell->subCategoryNames()->frame().maxX(), cell->btnEdit()->frame().x())
            << cell->subCategoryNames()->text();
    }
    EXPECT_GT(twoLineRows, 0);

    // Off: no counts, no sub-category texts, and the store gives none.
    subCategoriesOn(false);
    EXPECT_FALSE(find(counted));
    EXPECT_TRUE(find(food->Name()));
    EXPECT_FALSE(find("Lunch"));
    EXPECT_TRUE(CategoryRepository().subCategoryByPuid(food->uid()).empty());

    subCategoriesOn(true);
    EXPECT_TRUE(find(counted));
}

TEST_F(CategoryEditorsTest, MoveBetweenParents) {
    openMore("config2_list2");
    subCategoriesOn(true);
    const auto list = mains(1);
    ASSERT_GE(list.size(), 3u);
    const auto food = list[0], transport = list[1], housing = list[2];
    CategoryRepository repo;

    // Two sub-categories under Food.
    tap("Edit " + food->Name());
    for (const char* name : {"Lunch", "Snacks"}) {
        tap("Add");
        type(name);
        save();
    }
    auto lunch = category("Lunch", 1);
    auto snacks = category("Snacks", 1);
    ASSERT_TRUE(lunch && snacks);

    // A sub-category moves under another parent through the parent picker.
    tap("Edit Lunch");
    ASSERT_TRUE(top<CategoryAddViewController>());
    tap(text("category"));
    tap(transport->Name());
    save();
    EXPECT_EQ(repo.categoryByUId(lunch->uid())->pUid(), transport->uid());
    EXPECT_EQ(repo.categoryByUId(lunch->uid())->Order(), lunch->Order());

    // A sub-category becomes a main category; "no" first changes nothing.
    tap("Edit Snacks");
    tap(text("config2_category_change"));
    EXPECT_TRUE(find(text("popup_message4")));
    tap(text("no_text"));
    EXPECT_EQ(repo.categoryByUId(snacks->uid())->Status(), 2);
    tap(text("config2_category_change"));
    tap(text("yes_text"));
    EXPECT_EQ(repo.categoryByUId(snacks->uid())->Status(), 0);
    EXPECT_EQ(repo.categoryByUId(snacks->uid())->pUid(), "");
    EXPECT_EQ(depth(), 2u) << "back on the second screen";
    EXPECT_TRUE(find("Snacks"));

    // A main category with sub-categories moves under another: all end up
    // under the target, the tree keeping two levels.
    const auto transportSubs = repo.subCategoryByPuid(transport->uid());
    const auto housingSubs = repo.subCategoryByPuid(housing->uid()).size();
    tap("Edit " + transport->Name());
    tap("Edit");  // the parent itself
    ASSERT_TRUE(top<CategoryAddViewController>());
    tap(text("config_move_button"));
    auto picker = top<CategoryEditViewController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(find(text("choose_category_to_move")));
    EXPECT_FALSE(find(transport->Name())) << "the moved category is not offered";
    const std::string target =
        fnd::format("%@(%d)", housing->Name(), static_cast<int>(housingSubs));
    tap(target);
    const std::string question = fnd::format(strings("changeCategoryText"), transport->Name(),
                                             housing->Name(), transport->Name(), housing->Name());
    EXPECT_TRUE(find(question)) << screenText();
    tap(text("no_text"));
    EXPECT_TRUE(picker->selectedCategoryUid.empty());
    EXPECT_EQ(repo.categoryByUId(transport->uid())->Status(), 0);
    tap(target);
    tap(text("yes_text"));
    mbtest::pump(0.5);
    ASSERT_EQ(transportSubs.size(), 4u) << "its own three and Lunch";
    for (const auto& sub : transportSubs) {
        auto row = repo.categoryByUId(sub->uid());
        EXPECT_EQ(row->Status(), 2) << sub->Name();
        EXPECT_EQ(row->pUid(), housing->uid()) << sub->Name();
        EXPECT_EQ(row->Order(), sub->Order()) << sub->Name();
    }
    EXPECT_EQ(repo.categoryByUId(transport->uid())->Status(), 2);
    EXPECT_EQ(repo.categoryByUId(transport->uid())->pUid(), housing->uid());
    EXPECT_EQ(repo.subCategoryByPuid(housing->uid()).size(), housingSubs + 5);
    EXPECT_EQ(depth(), 2u);
    EXPECT_TRUE(find(fnd::format("%@(%d)", housing->Name(), static_cast<int>(housingSubs + 5))))
        << screenText();
    // No longer a row of its own (its name still shows among Housing's).
    EXPECT_FALSE(find("label=\"Edit " + transport->Name() + "\"")) << screenText();
}

TEST_F(CategoryEditorsTest, DeleteKeepsRecordsAndTakesSubCategoriesWhenOn) {
    openMore("config2_list2");
    subCategoriesOn(true);
    const auto food = mains(1)[0];
    const auto transport = mains(1)[1];
    tap("Edit " + food->Name());
    tap("Add");
    type("Lunch");
    save();
    back();
    auto lunch = category("Lunch", 1);
    ASSERT_TRUE(lunch);
    addRecord("R-FOOD", food->uid());
    addRecord("R-LUNCH", lunch->uid());

    auto list = top<CategoryEditViewController>();
    ASSERT_TRUE(list->tableSubView()->tapEditingControlAtIndexPath({0, 0}));
    mbtest::pump(0.5);
    CategoryRepository repo;
    EXPECT_EQ(repo.categoryByUId(food->uid())->isDel(), 1);
    EXPECT_EQ(repo.categoryByUId(lunch->uid())->isDel(), 1);
    EXPECT_FALSE(find(food->Name()));
    // The records keep the uids and stay live.
    auto* ctx = app->storeStack()->managedObjectContext();
    for (const auto& [uid, cat] : {std::pair{"R-FOOD", food->uid()}, {"R-LUNCH", lunch->uid()}}) {
        auto rows = ctx->fetch(store::FetchRequest(InOutCome::kEntityName,
                                                   store::Predicate::equal("uid", std::string(uid))));
        ASSERT_TRUE(rows && rows->size() == 1u) << uid;
        auto r = std::dynamic_pointer_cast<InOutCome>(rows->front());
        EXPECT_EQ(r->categoryUid(), cat);
        EXPECT_EQ(r->isDel(), 0);
    }

    // With sub-categories off only the main category is marked.
    tap("Edit " + transport->Name());
    tap("Add");
    type("Bus");
    save();
    back();
    auto bus = category("Bus", 1);
    subCategoriesOn(false);
    ASSERT_TRUE(list->tableSubView()->tapEditingControlAtIndexPath({0, 0}));
    mbtest::pump(0.5);
    EXPECT_EQ(repo.categoryByUId(transport->uid())->isDel(), 1);
    EXPECT_NE(repo.categoryByUId(bus->uid())->isDel(), 1);
}

TEST_F(CategoryEditorsTest, ReorderNumbersTheListFromOne) {
    openMore("config2_list1");
    auto list = top<CategoryEditViewController>();
    const auto before = mains(0);
    ASSERT_GE(before.size(), 2u);
    ASSERT_TRUE(list->tableSubView()->moveRowByDragging({0, 0}, {0, 1}));
    mbtest::pump(0.2);
    const auto after = mains(0);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0]->uid(), before[1]->uid());
    EXPECT_EQ(after[1]->uid(), before[0]->uid());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i]->Order(), static_cast<int>(i + 1));
}

}  // namespace
