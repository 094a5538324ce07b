// CSortedMenuEntryList: the menu entries a script asks for sorted, kept in a
// doubly linked list in ascending order (id, then text, both without regard
// to case, then disabled before enabled) or in the order of a comparison
// object. A new record goes before the first record it does not come after,
// so it precedes the records equal to it. One list node per record.
#pragma once

#include <cstdint>

#include "base/global/RntDList.h"
#include "base/global/RntString.h"

namespace GUI {

class CMenuEntryDataSet;

class CSortedMenuEntryList {
public:
    struct SRecord {
        base::global::CRntString m_sId;
        base::global::CRntString m_sText;
        bool m_bEnabled = true;
    };

    // An order of records that replaces the list's own.
    class IComparison {
    public:
        virtual ~IComparison() = default;
        // True when a comes before b.
        virtual bool IsBefore(const SRecord& a, const SRecord& b) const = 0;
    };

    // The list's own order, or the comparison's (not owned; null: the own order).
    explicit CSortedMenuEntryList(const IComparison* pComparison = nullptr) : m_pComparison(pComparison) {}

    // Inserts the record before the first one that does not come before it; false when out of memory.
    bool Insert(const base::global::CRntString& sId, const base::global::CRntString& sText, bool bEnabled);
    // Appends one entry per record in list order, neither new nor updated; false when one could not be added.
    bool FillDataSet(CMenuEntryDataSet& dataSet) const;
    // The list's own order: id, text (an empty text first), disabled before enabled.
    static bool IsBeforeByDefault(const SRecord& a, const SRecord& b);

    const base::global::CRntDList<SRecord>& GetRecords() const { return m_records; }

private:
    base::global::CRntDList<SRecord> m_records;
    const IComparison* m_pComparison;
};

}  // namespace GUI
