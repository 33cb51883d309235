#pragma once

#include "storage/CloudData.h"

// The sync record of each synced table. Keys, types and attributes are a
// wire format shared with the server and the other clients; each class's
// list in CloudRecords.cpp is the one place that states them.

#define MB_CLOUD_RECORD_CLASS(Class)                              \
    class Class : public CloudData {                              \
      public:                                                     \
        static const std::vector<Field>& fieldList();             \
        const char* entityName() const override;                  \
        const std::vector<Field>& fields() const override { return fieldList(); }

MB_CLOUD_RECORD_CLASS(AssetGroupData)
  protected:
    bool isDeletion() const override;
};

MB_CLOUD_RECORD_CLASS(AssetData)
  protected:
    bool isDeletion() const override;
};

// Catalogue currencies travel under "<main ISO>_<ISO>" and are found by
// that pair, whatever uid each store gave them.
MB_CLOUD_RECORD_CLASS(CurrencyData)
    void initWithData(const store::ManagedObject& row) override;

  protected:
    store::ObjectPtr findRow() override;
    store::ObjectPtr newRow() override;
};

MB_CLOUD_RECORD_CLASS(BudgetData)
  protected:
    void writeField(store::ManagedObject& row, const Field& field,
                    const store::Value& value) const override;
};

MB_CLOUD_RECORD_CLASS(BudgetAmountData)
};

MB_CLOUD_RECORD_CLASS(MemoData)
};

MB_CLOUD_RECORD_CLASS(RepeatData)
};

MB_CLOUD_RECORD_CLASS(PhotoData)
};

MB_CLOUD_RECORD_CLASS(CategoryData)
};

MB_CLOUD_RECORD_CLASS(UserSettingData)
};

// A transaction. Its date travels as Unix milliseconds and comes back in
// whole seconds; its day text is always made from the date when sent; a
// received empty fee link never clears the stored one.
MB_CLOUD_RECORD_CLASS(TxData)
    void initWithData(const store::ManagedObject& row) override;

  protected:
    void writeField(store::ManagedObject& row, const Field& field,
                    const store::Value& value) const override;
};

MB_CLOUD_RECORD_CLASS(FavTxData)
};

MB_CLOUD_RECORD_CLASS(TagData)
};

// A tag link; its relations to the tag and the record are wired on receipt
// when both are known by then.
MB_CLOUD_RECORD_CLASS(TxTagData)
  protected:
    void afterWrite(store::ManagedObject& row) const override;
};

// A message macro: it has no isDel; "N" in useYN removes it.
MB_CLOUD_RECORD_CLASS(MacroData)
  protected:
    bool isDeletion() const override;
};

// A received message, whose utime is a floating-point number.
MB_CLOUD_RECORD_CLASS(SmsData)
  protected:
    bool isNewerThan(const store::ManagedObject& row) const override;
    void writeUtime(store::ManagedObject& row) const override;
};

MB_CLOUD_RECORD_CLASS(CodeLinkData)
};

MB_CLOUD_RECORD_CLASS(CodeDataData)
};

#undef MB_CLOUD_RECORD_CLASS
