// CMenuEntryDataSet: the data set of menu lists, a vector of owned entries
// filled by scripts. Allocates one record per entry (tag 13); the vector
// starts at the capacity given and grows by 10.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "gui/widgets/IDataSet.h"

namespace GUI {

class CMenuEntryDataSet : public IDataSet {
public:
    struct SEntry {
        base::global::CRntString m_sId;
        base::global::CRntString m_sText;
        bool m_bEnabled = true;
        bool m_bNew = false;
        bool m_bUpdated = false;
    };

    explicit CMenuEntryDataSet(uint32_t uCapacity);
    // Clear.
    ~CMenuEntryDataSet() override;

    // ---- IDataSet
    int32_t IndexOf(const base::global::CRntString& sId) const override;
    uint32_t GetCount() const override { return m_entries.GetCount(); }
    base::global::CRntString GetId(uint32_t uIndex) const override;
    base::global::CRntString GetText(uint32_t uIndex) const override;
    bool IsEnabled(uint32_t uIndex) const override;
    bool IsNew(uint32_t uIndex) const override;
    bool IsUpdated(uint32_t uIndex) const override;

    // ---- Entries
    // Appends a new entry; false (nothing added) when out of memory.
    bool AddEntry(const base::global::CRntString& sId, const base::global::CRntString& sText, bool bEnabled, bool bNew,
                  bool bUpdated);
    // Frees every entry; the count becomes 0.
    void Clear();
    // The entry of the id (same length and folded hash, then without regard to case), or null.
    SEntry* FindEntry(const base::global::CRntString& sId) const;
    // The entry at the index, or null past the end.
    SEntry* GetEntry(uint32_t uIndex) const;

private:
    // Owned.
    base::global::CRntVector<SEntry*> m_entries;
};

}  // namespace GUI
