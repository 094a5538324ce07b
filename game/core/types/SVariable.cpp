// A registered member variable: typed access at its offset inside an object.
#include "game/core/types/SVariable.h"

#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/types/TypedObject.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Reads and writes members of reflected objects by byte offset, with a type letter that says how
// to treat the bytes. Each accessor refuses a null object or a different letter before it touches
// memory, and each setter calls OnVariableChanged once the new value is in place. The Create
// functions build a record with its default, which ApplyDefault later sends through the matching
// setter. Offsets are added to the CTypedObject address, so they must be measured from there.
uint8_t* FieldOf(CTypedObject* pObject, int32_t iOffset) { return reinterpret_cast<uint8_t*>(pObject) + iOffset; }
const uint8_t* FieldOf(const CTypedObject* pObject, int32_t iOffset) {
    return reinterpret_cast<const uint8_t*>(pObject) + iOffset;
}

}  // namespace

SVariable::SVariable(const char* pName, int32_t iOffset, int32_t iType)
    : m_sName(pName), m_iOffset(iOffset), m_iType(iType), m_default{} {
    // Zeroes every byte of the default, whichever member is used later; the Create functions then
    // store their value over it.
    std::memset(&m_default, 0, sizeof(m_default));
}

SVariable::~SVariable() = default;

SVariable* SVariable::CreateBool(const char* pName, int32_t iOffset, bool bDefault) {
    SVariable* p = base::mem::New<SVariable>(base::mem::E_ALLOC_AI, pName, iOffset, kBool);
    // The default is stored only if the allocation succeeded, and a null record goes back to the
    // caller. The other Create functions follow the same pattern.
    if (p) p->m_default.b = bDefault ? 1 : 0;
    return p;
}

SVariable* SVariable::CreateInt(const char* pName, int32_t iOffset, int32_t iDefault) {
    SVariable* p = base::mem::New<SVariable>(base::mem::E_ALLOC_AI, pName, iOffset, kInt);
    if (p) p->m_default.i = iDefault;
    return p;
}

SVariable* SVariable::CreateFloat(const char* pName, int32_t iOffset, float fDefault) {
    SVariable* p = base::mem::New<SVariable>(base::mem::E_ALLOC_AI, pName, iOffset, kFloat);
    if (p) p->m_default.f = fDefault;
    return p;
}

SVariable* SVariable::CreateString(const char* pName, int32_t iOffset, const char* pDefault) {
    SVariable* p = base::mem::New<SVariable>(base::mem::E_ALLOC_AI, pName, iOffset, kString);
    if (p) p->m_default.s = pDefault;
    return p;
}

SVariable* SVariable::CreateVector(const char* pName, int32_t iOffset, const CVector3D& vDefault) {
    SVariable* p = base::mem::New<SVariable>(base::mem::E_ALLOC_AI, pName, iOffset, kVector);
    if (p) {
        p->m_default.v[0] = vDefault.x;
        p->m_default.v[1] = vDefault.y;
        p->m_default.v[2] = vDefault.z;
    }
    return p;
}

// The letters must match exactly and nothing is converted, so SetFloat on an int variable is
// refused. pOperation serves only to name the caller in the log.
bool SVariable::CheckType(int32_t iType, const char* pOperation) const {
    if (m_iType == iType) return true;
    LOG_WARN("types", "%s: variable '%s' has type '%c', not '%c'", pOperation, m_sName.CStr(),
             static_cast<char>(m_iType), static_cast<char>(iType));
    return false;
}

bool SVariable::SetBool(CTypedObject* pObject, bool bValue) const {
    // The null test comes first, so a null object fails silently while a wrong letter is logged.
    if (pObject == nullptr || !CheckType(kBool, "SetBool")) return false;
    *reinterpret_cast<bool*>(FieldOf(pObject, m_iOffset)) = bValue;
    // Called after the store so that the object sees the new value. It runs on every successful
    // set, even when the value is the same as before.
    pObject->OnVariableChanged(this);
    return true;
}

bool SVariable::SetInt(CTypedObject* pObject, int32_t iValue) const {
    if (pObject == nullptr || !CheckType(kInt, "SetInt")) return false;
    // Copying bytes avoids both an alignment requirement on the field's address and an access
    // through an unrelated pointer type.
    std::memcpy(FieldOf(pObject, m_iOffset), &iValue, sizeof(iValue));
    pObject->OnVariableChanged(this);
    return true;
}

bool SVariable::SetFloat(CTypedObject* pObject, float fValue) const {
    if (pObject == nullptr || !CheckType(kFloat, "SetFloat")) return false;
    std::memcpy(FieldOf(pObject, m_iOffset), &fValue, sizeof(fValue));
    pObject->OnVariableChanged(this);
    return true;
}

bool SVariable::SetString(CTypedObject* pObject, const char* pValue) const {
    if (pObject == nullptr || !CheckType(kString, "SetString")) return false;
    // The field is a live CRntString, so it is changed through its own Assign rather than by
    // copying bytes over it. The object must therefore be constructed before a text is set.
    reinterpret_cast<CRntString*>(FieldOf(pObject, m_iOffset))->Assign(pValue);
    pObject->OnVariableChanged(this);
    return true;
}

bool SVariable::SetVector(CTypedObject* pObject, const CVector3D& vValue) const {
    if (pObject == nullptr || !CheckType(kVector, "SetVector")) return false;
    const float aValue[3] = {vValue.x, vValue.y, vValue.z};
    // Writes 12 bytes, so the field must hold x, y and z as three consecutive floats.
    std::memcpy(FieldOf(pObject, m_iOffset), aValue, sizeof(aValue));
    pObject->OnVariableChanged(this);
    return true;
}

bool SVariable::GetBool(const CTypedObject* pObject, bool& bOut) const {
    if (pObject == nullptr || !CheckType(kBool, "GetBool")) return false;
    // Reads a single byte, and any nonzero value counts as true.
    bOut = *FieldOf(pObject, m_iOffset) != 0;
    return true;
}

bool SVariable::GetInt(const CTypedObject* pObject, int32_t& iOut) const {
    if (pObject == nullptr || !CheckType(kInt, "GetInt")) return false;
    // Reached only after both checks, so iOut keeps its previous value on failure; the other
    // getters keep the same rule.
    std::memcpy(&iOut, FieldOf(pObject, m_iOffset), sizeof(iOut));
    return true;
}

bool SVariable::GetFloat(const CTypedObject* pObject, float& fOut) const {
    if (pObject == nullptr || !CheckType(kFloat, "GetFloat")) return false;
    std::memcpy(&fOut, FieldOf(pObject, m_iOffset), sizeof(fOut));
    return true;
}

bool SVariable::GetString(const CTypedObject* pObject, CRntString& sOut) const {
    if (pObject == nullptr || !CheckType(kString, "GetString")) return false;
    sOut.Assign(*reinterpret_cast<const CRntString*>(FieldOf(pObject, m_iOffset)));
    return true;
}

bool SVariable::GetVector(const CTypedObject* pObject, CVector3D& vOut) const {
    if (pObject == nullptr || !CheckType(kVector, "GetVector")) return false;
    float aValue[3];
    // Expects the same three consecutive floats that SetVector writes.
    std::memcpy(aValue, FieldOf(pObject, m_iOffset), sizeof(aValue));
    vOut.Set(aValue[0], aValue[1], aValue[2]);
    return true;
}

bool SVariable::ApplyDefault(CTypedObject* pObject) const {
    // Using the setters means that a default also triggers OnVariableChanged and that a null
    // object gives false. A letter outside these five changes nothing.
    switch (m_iType) {
        case kBool: return SetBool(pObject, m_default.b != 0);
        case kInt: return SetInt(pObject, m_default.i);
        case kFloat: return SetFloat(pObject, m_default.f);
        case kString: return SetString(pObject, m_default.s);
        case kVector: return SetVector(pObject, CVector3D(m_default.v[0], m_default.v[1], m_default.v[2]));
        default: return false;
    }
}

// Drops the first two characters without looking at what they are: "m_fSpeed" gives "fSpeed". A
// name shorter than two characters yields a pointer to its closing NUL, an empty text, instead of
// stepping past the end. The result points into m_sName, so it must not be used after the record
// is gone.
const char* SVariable::GetShortName() const {
    const char* pName = m_sName.CStr();
    return m_sName.GetLength() >= 2 ? pName + 2 : pName + m_sName.GetLength();
}
