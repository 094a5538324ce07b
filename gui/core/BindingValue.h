// A binding's value read from its stream by the type letter, its equality,
// and the splitting of binding texts at a literal separator.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/math/Vector3D.h"

namespace GUI {

struct SBindingValue {
    bool m_bValue = false;
    int32_t m_iValue = 0;
    float m_fValue = 0.0f;
    // At most 127 characters and the NUL.
    char m_szText[base::file::CRntFile::kTextFieldSize] = {};
    base::math::CVector3D m_vValue{0.0f, 0.0f, 0.0f};
};

// The value read from the start of the stream; false for a letter none of b, i, f, s, v.
bool ReadBindingValue(base::file::CRntFile& stream, char cLetter, SBindingValue& value);
// Equal by the letter (texts byte for byte); any other letter is different.
bool SameBindingValue(base::file::CRntFile& a, base::file::CRntFile& b, char cLetter);
// The text split at every occurrence of the separator (empty parts kept).
void SplitBindingSpec(const char* pszText, const char* pszSeparator,
                      base::global::CRntVector<base::global::CRntString>& parts);

}  // namespace GUI
