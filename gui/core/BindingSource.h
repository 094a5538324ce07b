// CBindingSource: where a binding reads its value; keeps the last value
// delivered, in the record format of its type letter.
#pragma once

#include "base/file/RntFile.h"

namespace GUI {

class CBinding;

class CBindingSource {
public:
    CBindingSource() = default;
    CBindingSource(const CBindingSource&) = delete;
    CBindingSource& operator=(const CBindingSource&) = delete;
    virtual ~CBindingSource() = default;

    // Remembers the binding; the kinds read the rest of their binding text. True when accepted.
    virtual bool Init(CBinding* pBinding, const char* pszSpec);
    // True when a new value was stored.
    virtual bool Poll() { return false; }

    base::file::CRntFile& GetValue() { return m_value; }
    bool HasValue() const { return m_bHasValue; }

protected:
    // False when a value is stored and the stream's value equals it by the binding's letter;
    // otherwise the stream becomes the value.
    bool StoreIfNew(base::file::CRntFile& stream);

    CBinding* m_pBinding = nullptr;
    base::file::CRntFile m_value;
    bool m_bHasValue = false;
};

}  // namespace GUI
