// The typed property block: a name table over one value stream.
#include "game/core/types/Props.h"

#include <cstring>

#include "base/log/Log.h"

using base::global::CRntString;
using base::math::CVector3D;

// Stores values as raw bytes in one stream and finds them through a table from name to offset and
// type letter. Getters pass through SeekValue, which checks name and letter and positions the
// stream; setters look the name up with FindSameType and then overwrite in place or append through
// AddValue. The stream position is shared, so each read or write needs its own seek first. Values
// are packed without padding: a bool and then an int added to an empty block lie at offsets 0 and
// 1.
CProps::CProps(uint32_t uElementTag, uint32_t uStreamTag)
    : m_names(kNameBuckets, true, uElementTag), m_stream(uStreamTag) {}

CProps::~CProps() {
    m_stream.Close();
    m_names.Clear();
}

bool CProps::AddPropInfo(const CRntString& sName, const SPropInfo& info) {
    return m_names.Insert(sName, info) != nullptr;
}

const CProps::SPropInfo* CProps::FindPropInfo(const CRntString& sName) const {
    auto* e = m_names.FindWide(sName);
    return e ? &e->GetValue() : nullptr;
}

int32_t CProps::GetType(const CRntString& sName) const {
    const SPropInfo* pInfo = FindPropInfo(sName);
    return pInfo ? pInfo->m_iType : kNoType;
}

const CProps::SPropInfo* CProps::SeekValue(const CRntString& sName, int32_t iType, bool bReportMissing,
                                           const char* pOperation) {
    const SPropInfo* pInfo = FindPropInfo(sName);
    if (pInfo == nullptr) {
        // Only a missing name can be silenced; a wrong letter is logged below whatever
        // bReportMissing says.
        if (bReportMissing) LOG_WARN("types", "%s: no value '%s'", pOperation, sName.CStr());
        return nullptr;
    }
    if (pInfo->m_iType != iType) {
        LOG_WARN("types", "%s: value '%s' has type '%c'", pOperation, sName.CStr(), static_cast<char>(pInfo->m_iType));
        return nullptr;
    }
    // Leaves the stream at the value's first byte, where the getters start their read.
    m_stream.Seek(pInfo->m_iOffset, 0);
    return pInfo;
}

// The getters answer false when the block lacks the value of the type (said when bReportMissing).
bool CProps::GetBool(const CRntString& sName, bool& bOut, bool bReportMissing) {
    if (SeekValue(sName, 'b', bReportMissing, "GetBool") == nullptr) return false;
    // Read into a local first, so that bOut keeps its old value when the read comes up short. The
    // other numeric getters do the same.
    uint8_t uValue = 0;
    if (m_stream.Read(&uValue, 1, 1) != 1) return false;
    bOut = uValue != 0;
    return true;
}

bool CProps::GetInt(const CRntString& sName, int32_t& iOut, bool bReportMissing) {
    if (SeekValue(sName, 'i', bReportMissing, "GetInt") == nullptr) return false;
    int32_t iValue = 0;
    if (m_stream.Read(&iValue, 4, 1) != 4) return false;
    iOut = iValue;
    return true;
}

bool CProps::GetFloat(const CRntString& sName, float& fOut, bool bReportMissing) {
    if (SeekValue(sName, 'f', bReportMissing, "GetFloat") == nullptr) return false;
    float fValue = 0.0f;
    if (m_stream.Read(&fValue, 4, 1) != 4) return false;
    fOut = fValue;
    return true;
}

bool CProps::GetVector(const CRntString& sName, CVector3D& vOut, bool bReportMissing) {
    if (SeekValue(sName, 'v', bReportMissing, "GetVector") == nullptr) return false;
    float aValue[3] = {};
    // The result is compared in bytes, not elements: three floats of 4 bytes make 12.
    if (m_stream.Read(aValue, 4, 3) != 12) return false;
    vOut.Set(aValue[0], aValue[1], aValue[2]);
    return true;
}

bool CProps::GetString(const CRntString& sName, CRntString& sOut, bool bReportMissing) {
    if (SeekValue(sName, 's', bReportMissing, "GetString") == nullptr) return false;
    // A short AddString value near the end yields fewer bytes; the rest stays zero.
    char aText[kStringSlot] = {};
    // At most 127 of the 128 bytes are filled, so the last one stays zero and ends the text even
    // if the stored one is longer. The read may run on into the values that follow a short text,
    // but the text's own NUL cuts them off: "hi" occupies 3 bytes and whatever comes after them is
    // ignored.
    m_stream.Read(aText, 1, kStringSlot - 1);
    sOut.Assign(aText);
    return true;
}

bool CProps::GetStringPtr(const CRntString& sName, const char*& pOut, bool bReportMissing) {
    const SPropInfo* pInfo = SeekValue(sName, 's', bReportMissing, "GetStringPtr");
    if (pInfo == nullptr || m_stream.GetData() == nullptr) return false;  // no such value
    // This is the stored text itself, not a copy, so a later SetString that rewrites the slot in
    // place also changes what the caller sees through the pointer.
    pOut = reinterpret_cast<const char*>(m_stream.GetData()) + pInfo->m_iOffset;
    return true;
}

// Returns the record even when the letter differs, so that callers can tell a wrong letter from a
// missing name. They must therefore test m_iType themselves before writing.
const CProps::SPropInfo* CProps::FindSameType(const CRntString& sName, int32_t iType) const {
    const SPropInfo* pInfo = FindPropInfo(sName);
    if (pInfo != nullptr && pInfo->m_iType != iType) {
        LOG_WARN("types", "value '%s' has type '%c', not '%c'", sName.CStr(), static_cast<char>(pInfo->m_iType),
                 static_cast<char>(iType));
    }
    return pInfo;
}

// Meant for letters with one fixed width, since the overwrite covers uWidth bytes without
// measuring the slot. Texts vary in width and take their own path in SetString.
bool CProps::SetValue(const CRntString& sName, int32_t iType, const void* pValue, uint32_t uWidth) {
    const SPropInfo* pInfo = FindSameType(sName, iType);
    if (pInfo == nullptr) return AddValue(sName, iType, pValue, uWidth);  // new: added
    if (pInfo->m_iType != iType) return false;
    m_stream.Seek(pInfo->m_iOffset, 0);
    return m_stream.Write(pValue, uWidth, 1) == uWidth;
}

bool CProps::AddValue(const CRntString& sName, int32_t iType, const void* pValue, uint32_t uWidth) {
    if (FindPropInfo(sName) != nullptr) return false;  // the name is taken
    // The current stream size is the offset of the new value, so it must be taken before the
    // write.
    const SPropInfo info = {static_cast<int32_t>(m_stream.GetSize()), iType};
    m_stream.Seek(info.m_iOffset, 0);
    if (m_stream.Write(pValue, uWidth, 1) != uWidth) return false;
    // Entered last, so a failed write leaves no name pointing at absent bytes. If the insert fails
    // instead, the bytes stay in the stream without a name.
    return AddPropInfo(sName, info);
}

bool CProps::SetBool(const CRntString& sName, bool bValue) {
    const uint8_t uValue = bValue ? 1 : 0;
    return SetValue(sName, 'b', &uValue, 1);
}

bool CProps::SetInt(const CRntString& sName, int32_t iValue) { return SetValue(sName, 'i', &iValue, 4); }

bool CProps::SetFloat(const CRntString& sName, float fValue) { return SetValue(sName, 'f', &fValue, 4); }

bool CProps::SetVector(const CRntString& sName, const CVector3D& vValue) {
    // Copied by component, so the 12 stored bytes do not depend on how CVector3D is laid out.
    const float aValue[3] = {vValue.x, vValue.y, vValue.z};
    return SetValue(sName, 'v', aValue, 12);
}

// No width is recorded, so the slot's end is taken as the smallest offset above iOffset, or the
// stream's end when no value follows. With values at 0, 3 and 7 in a stream of 11 bytes, offset 3
// gives 7 - 3 = 4 and offset 7 gives 11 - 7 = 4. Bytes abandoned by a moved text count towards the
// value before them.
uint32_t CProps::GetSlotSize(int32_t iOffset) {
    uint32_t uEnd = m_stream.GetSize();
    for (auto* e = m_names.GetHead(); e != nullptr; e = e->GetNext()) {
        const uint32_t uOther = static_cast<uint32_t>(e->GetValue().m_iOffset);
        if (uOther > static_cast<uint32_t>(iOffset) && uOther < uEnd) uEnd = uOther;
    }
    return uEnd - static_cast<uint32_t>(iOffset);
}

bool CProps::SetString(const CRntString& sName, const char* pValue) {
    // The zero fill and the 127-character limit guarantee a closing NUL: of 200 characters the
    // first 127 are kept. A null pValue is stored as an empty text.
    char aSlot[kStringSlot] = {};
    if (pValue != nullptr) {
        const size_t uLength = std::strlen(pValue);
        std::memcpy(aSlot, pValue, uLength < kStringSlot - 1 ? uLength : kStringSlot - 1);
    }
    const SPropInfo* pInfo = FindSameType(sName, 's');
    if (pInfo == nullptr) return AddValue(sName, 's', aSlot, kStringSlot);  // new: added
    if (pInfo->m_iType != 's') return false;
    // A present value's slot is 128 bytes, or shorter when AddString made it.
    const uint32_t uSlot = GetSlotSize(pInfo->m_iOffset);
    const uint32_t uNeeded = static_cast<uint32_t>(std::strlen(aSlot)) + 1;
    // A short slot is reused when the text and its NUL fit: "abc" needs 4 bytes and goes into the
    // 6 that AddString made for "hello".
    if (uSlot >= kStringSlot || uNeeded <= uSlot) {
        // Limited to the slot so that the zero fill cannot reach the next value; in the 6-byte
        // case "abc" is written with three zeros after it.
        const uint32_t uWidth = uSlot < kStringSlot ? uSlot : kStringSlot;
        m_stream.Seek(pInfo->m_iOffset, 0);
        return m_stream.Write(aSlot, uWidth, 1) == uWidth;
    }
    // Too long for the short slot: the value moves to a full slot at the end and
    // its old bytes stay unused, so no other value is touched.
    const int32_t iNewOffset = static_cast<int32_t>(m_stream.GetSize());
    m_stream.Seek(iNewOffset, 0);
    if (m_stream.Write(aSlot, kStringSlot, 1) != kStringSlot) return false;
    // Redirected only after the write succeeded, so on failure the name still leads to the old
    // text. The lookup is repeated because FindPropInfo returns a const record.
    m_names.FindWide(sName)->GetValue().m_iOffset = iNewOffset;
    return true;
}

bool CProps::AddBool(const CRntString& sName, bool bValue) {
    const uint8_t uValue = bValue ? 1 : 0;
    return AddValue(sName, 'b', &uValue, 1);
}

bool CProps::AddInt(const CRntString& sName, int32_t iValue) { return AddValue(sName, 'i', &iValue, 4); }

bool CProps::AddFloat(const CRntString& sName, float fValue) { return AddValue(sName, 'f', &fValue, 4); }

bool CProps::AddString(const CRntString& sName, const char* pValue) {
    const char* pText = pValue ? pValue : "";
    // The slot is exactly as long as the text needs, and a null text takes one byte for its NUL.
    // This is why SetString has to measure a slot before reusing it.
    return AddValue(sName, 's', pText, static_cast<uint32_t>(std::strlen(pText)) + 1);
}
