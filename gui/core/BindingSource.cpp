// The binding source's base, the binding values and the splitting of a binding text.
#include "gui/core/BindingSource.h"

#include <cstring>

#include "gui/core/Binding.h"
#include "gui/core/BindingValue.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace GUI {

// Fixed-size types succeed only when the read returns their full size (1, 4 or 12), so a stream
// too short for its letter is refused.
bool ReadBindingValue(CRntFile& stream, char cLetter, SBindingValue& value) {
    switch (cLetter) {
        case 'b': return stream.ReadFormatFromStartUnchecked("b", &value.m_bValue) == 1;
        case 'i': return stream.ReadFormatFromStartUnchecked("i", &value.m_iValue) == 4;
        case 'f': return stream.ReadFormatFromStartUnchecked("f", &value.m_fValue) == 4;
        case 's':
            // Cleared first so that a read which writes nothing leaves an empty text; the text
            // case reports success either way.
            value.m_szText[0] = '\0';
            stream.ReadFormatFromStartUnchecked("s", value.m_szText);
            return true;
        case 'v': return stream.ReadFormatFromStartUnchecked("v", &value.m_vValue) == 12;
        default: return false;
    }
}

bool SameBindingValue(CRntFile& a, CRntFile& b, char cLetter) {
    SBindingValue va;
    SBindingValue vb;
    // A value that cannot be read counts as different, so StoreIfNew replaces it instead of
    // keeping it.
    if (!ReadBindingValue(a, cLetter, va) || !ReadBindingValue(b, cLetter, vb)) return false;
    switch (cLetter) {
        case 'b': return va.m_bValue == vb.m_bValue;
        case 'i': return va.m_iValue == vb.m_iValue;
        case 'f': return va.m_fValue == vb.m_fValue;
        case 's': return std::strcmp(va.m_szText, vb.m_szText) == 0;
        case 'v':
            return va.m_vValue.x == vb.m_vValue.x && va.m_vValue.y == vb.m_vValue.y && va.m_vValue.z == vb.m_vValue.z;
        default: return false;
    }
}

// Splitting "HUD.Bar->Value" at "->" gives "HUD.Bar" and "Value"; an empty text gives one empty
// part. The separator must not be empty, because strstr would then match at pStart and the loop
// would never advance.
void SplitBindingSpec(const char* pszText, const char* pszSeparator, base::global::CRntVector<CRntString>& parts) {
    parts.Resize(0);
    if (pszText == nullptr) return;  // no text, no parts
    const size_t uSeparator = std::strlen(pszSeparator);
    const char* pStart = pszText;
    while (true) {
        const char* pFound = std::strstr(pStart, pszSeparator);
        CRntString sPart("");
        sPart.Append(pStart, static_cast<int32_t>(pFound != nullptr ? pFound - pStart : std::strlen(pStart)));
        parts.PushBack(sPart);
        if (pFound == nullptr) return;  // last part read
        pStart = pFound + uSeparator;
    }
}

bool CBindingSource::Init(CBinding* pBinding, const char* pszSpec) {
    (void)pszSpec;
    m_pBinding = pBinding;
    return true;
}

bool CBindingSource::StoreIfNew(CRntFile& stream) {
    // The flag is tested first so that the first value is stored without a comparison against an
    // empty stream. Init must have run before, since the letter comes from the binding.
    if (m_bHasValue && SameBindingValue(m_value, stream, m_pBinding->GetValueLetter())) return false;
    m_value = stream;
    m_bHasValue = true;
    return true;
}

}  // namespace GUI
