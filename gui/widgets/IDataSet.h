// IDataSet: the entries a list shows, each with an id, a text and three
// flags. Read by index; an index outside the entries reads an empty id and
// text and false flags.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

namespace GUI {

class IDataSet {
public:
    IDataSet() = default;
    IDataSet(const IDataSet&) = delete;
    IDataSet& operator=(const IDataSet&) = delete;
    virtual ~IDataSet() = default;

    // The index of the first entry whose id equals the text without regard to case; -1 when none.
    virtual int32_t IndexOf(const base::global::CRntString& sId) const = 0;
    virtual uint32_t GetCount() const = 0;
    // The entry's key.
    virtual base::global::CRntString GetId(uint32_t uIndex) const = 0;
    // The entry's value text (several values joined by "@").
    virtual base::global::CRntString GetText(uint32_t uIndex) const = 0;
    virtual bool IsEnabled(uint32_t uIndex) const = 0;
    virtual bool IsNew(uint32_t uIndex) const = 0;
    virtual bool IsUpdated(uint32_t uIndex) const = 0;
};

}  // namespace GUI
