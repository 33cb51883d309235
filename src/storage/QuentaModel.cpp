#include "storage/QuentaModel.h"

#include "platform/foundation/Log.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/Budget.h"
#include "storage/BudgetAmount.h"
#include "storage/CategoryMO.h"
#include "storage/CodeData.h"
#include "storage/CodeLink.h"
#include "storage/Currency.h"
#include "storage/Etc.h"
#include "storage/FavTransaction.h"
#include "storage/InOutCome.h"
#include "storage/Memo.h"
#include "storage/MessageMacro.h"
#include "storage/MessageMacro2.h"
#include "storage/Photo.h"
#include "storage/Property.h"
#include "storage/RepeatTransaction.h"
#include "storage/SmsRawRead.h"
#include "storage/Tag.h"
#include "storage/TxTag.h"

std::shared_ptr<store::Model> QuentaModel::make() {
    using Key = InOutCome::Key;
    auto model = std::make_shared<store::Model>();
    store::Model& m = *model;
    InOutCome::describeEntity(m)
        .toMany("txTags", TxTag::kEntityName, "tx")
        // The screens' totals read these indexes alone (docs/decisions/035-record-indexes.md):
        // period totals by date; all-time totals by
        // category and by account, whose indexes carry the row key first so
        // that new records land at the end of each run.
        .covering(Key::Date, {Key::Do_Type, Key::isDel, Key::amount})
        .covering(Key::categoryUid,
                  {std::string(store::kRowKey), Key::Date, Key::Do_Type, Key::isDel, Key::amount})
        .covering(Key::assetUid, {std::string(store::kRowKey), Key::Date, Key::Do_Type, Key::isDel,
                                  Key::amount, Key::amountAccount, Key::toAssetUid})
        // The search's texts (docs/decisions/600-record-text-index.md).
        .textIndex({Key::Content, Key::memo, Key::smsOrigine});
    Asset::describeEntity(m);
    AssetGroup::describeEntity(m);
    CategoryMO::describeEntity(m);
    Etc::describeEntity(m);
    Budget::describeEntity(m);
    BudgetAmount::describeEntity(m);
    Currency::describeEntity(m);
    FavTransaction::describeEntity(m);
    RepeatTransaction::describeEntity(m);
    Memo::describeEntity(m);
    Photo::describeEntity(m);
    Tag::describeEntity(m).toMany("txTags", TxTag::kEntityName, "tag");
    TxTag::describeEntity(m)
        .toOne("tag", Tag::kEntityName, "txTags")
        .toOne("tx", InOutCome::kEntityName, "txTags");
    MessageMacro::describeEntity(m);
    MessageMacro2::describeEntity(m);
    SmsRawRead::describeEntity(m);
    CodeData::describeEntity(m);
    CodeLink::describeEntity(m);
    Property::describeEntity(m);
    if (auto r = m.finalize(); !r) {
        // A fault of this file, not of any store: say so loudly.
        fnd::Log::error("storage", "the book model is invalid: " + r.error().message);
        return nullptr;
    }
    return model;
}

std::shared_ptr<const store::Model> QuentaModel::shared() {
    static const std::shared_ptr<const store::Model> model = make();
    return model;
}
