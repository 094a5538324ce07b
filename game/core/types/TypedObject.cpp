// The root of reflected classes: defaults, member access by name, copies to
// and from property blocks, and the variable listing.
#include "game/core/types/TypedObject.h"

#include <cstdio>
#include <cstring>

#include "base/global/RntList.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"

using base::global::CRntString;
using base::math::CVector3D;

// Gives an object access to its member variables by name, through the type record that the virtual
// GetType returns. A short name is first expanded to the full one and looked up in that record;
// the SVariable found then reads or writes the object's memory. The ByName getters skip the
// expansion. ApplyDefaults, DumpVariables and the listing walk the record's variable list instead.
// Create applies the defaults once the object is constructed. The weak-reference target is made on
// demand and cleared by the destructor, so its holders never reach a dead object.
constinit CType CTypedObject::ms_Type("CTypedObject", nullptr, &CTypedObject::Create, nullptr);

namespace {

// The constant exists for its initialiser, which registers the type at start-up. ms_Type is
// constinit, so it is already complete when this dynamic initialiser runs, whatever the order
// among source files.
[[maybe_unused]] const bool s_bTypedObjectRegistered = RegisterTypeAtStartup(&CTypedObject::ms_Type);

// "m_" + short name in a 256-byte buffer; false for an empty or too long name.
bool BuildFullName(const char* pShortName, char (&aFullName)[256]) {
    if (pShortName == nullptr || pShortName[0] == '\0') return false;
    const size_t uLength = std::strlen(pShortName);
    // The prefix takes 2 bytes, the name at most 253 and the NUL 1, which makes exactly 256. A
    // longer name is refused, not cut, because a cut name could match a different variable.
    if (uLength > static_cast<size_t>(CTypedObject::kMaxShortName)) {
        LOG_WARN("types", "variable name too long (%zu characters)", uLength);
        return false;
    }
    aFullName[0] = 'm';
    aFullName[1] = '_';
    // The extra byte copies the terminating NUL along with the name.
    std::memcpy(aFullName + 2, pShortName, uLength + 1);
    return true;
}

}  // namespace

CTypedObject::~CTypedObject() {
    if (m_pWeakRefTarget != nullptr) {
        TWeakRefTarget* pTarget = m_pWeakRefTarget;
        m_pWeakRefTarget = nullptr;
        // The object pointer is cleared before the reference is dropped, because DropRef may
        // release the last reference and the target must not be touched after it.
        pTarget->ClearObject();
        pTarget->DropRef();
    }
}

CTypedObject* CTypedObject::Create(uint32_t uTag) {
    CTypedObject* pObject = base::mem::New<CTypedObject>(uTag);
    if (pObject == nullptr) return nullptr;  // no memory
    // Defaults wait until construction has finished: a virtual call made inside a base constructor
    // would reach the base's GetType and miss the variables of derived classes.
    pObject->ApplyDefaults();
    return pObject;
}

void CTypedObject::ApplyDefaults() {
    const CType* pType = GetType();
    if (pType == nullptr || pType->GetVariables() == nullptr) return;  // a type without variables
    for (auto* e = pType->GetVariables()->GetHead(); e != nullptr; e = e->GetNext()) e->GetValue()->ApplyDefault(this);
}

// Returns null when the allocation fails; nothing is stored then, so the next call tries again.
CTypedObject::TWeakRefTarget* CTypedObject::GetWeakRefTarget() {
    if (m_pWeakRefTarget == nullptr) {
        m_pWeakRefTarget = base::mem::New<TWeakRefTarget>(base::mem::E_ALLOC_APP, this);
        // This is the object's own reference, which the destructor gives back with DropRef. It
        // keeps the target alive while the object lives, even when no weak holder is left.
        if (m_pWeakRefTarget != nullptr) m_pWeakRefTarget->AddRef();
    }
    return m_pWeakRefTarget;
}

bool CTypedObject::IsA(const CType* pType) const {
    const CType* pOwn = GetType();
    return pOwn != nullptr && pOwn->IsA(pType);
}

SVariable* CTypedObject::FindVariable(const char* pFullName) const {
    const CType* pType = GetType();
    return pType ? pType->FindVariable(pFullName) : nullptr;
}

// An empty or null name gives null silently, a name that is too long is logged by BuildFullName,
// and an unregistered one is logged here with the type's name.
SVariable* CTypedObject::FindShortVariable(const char* pShortName) const {
    char aFullName[256];
    if (!BuildFullName(pShortName, aFullName)) return nullptr;
    SVariable* pVariable = FindVariable(aFullName);
    if (pVariable == nullptr)
        LOG_WARN("types", "no variable '%s' in %s", aFullName, GetType() ? GetType()->GetName() : "?");
    return pVariable;
}

// This and the other short-name accessors fail in two ways with the same false: the name was not
// found, or the variable refused the access. The lookup is repeated on each call, so nothing is
// cached between calls.
bool CTypedObject::SetBoolVariable(const char* pShortName, bool bValue) {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->SetBool(this, bValue);
}

bool CTypedObject::SetIntVariable(const char* pShortName, int32_t iValue) {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->SetInt(this, iValue);
}

bool CTypedObject::SetFloatVariable(const char* pShortName, float fValue) {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->SetFloat(this, fValue);
}

bool CTypedObject::SetStringVariable(const char* pShortName, const char* pValue) {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->SetString(this, pValue);
}

bool CTypedObject::SetVectorVariable(const char* pShortName, const CVector3D& vValue) {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->SetVector(this, vValue);
}

bool CTypedObject::GetBoolVariable(const char* pShortName, bool& bOut) const {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->GetBool(this, bOut);
}

bool CTypedObject::GetIntVariable(const char* pShortName, int32_t& iOut) const {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->GetInt(this, iOut);
}

bool CTypedObject::GetFloatVariable(const char* pShortName, float& fOut) const {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->GetFloat(this, fOut);
}

bool CTypedObject::GetStringVariable(const char* pShortName, CRntString& sOut) const {
    const SVariable* p = FindShortVariable(pShortName);
    return p && p->GetString(this, sOut);
}

// A false result can mean a stored false, a missing variable or a refused read. Unlike the
// short-name getters, this lookup itself logs no warning, so it suits names that may be absent.
bool CTypedObject::GetBoolByName(const char* pFullName) const {
    const SVariable* p = FindVariable(pFullName);
    bool bValue = false;
    if (p == nullptr || !p->GetBool(this, bValue)) return false;
    return bValue;
}

int32_t CTypedObject::GetIntByName(const char* pFullName) const {
    const SVariable* p = FindVariable(pFullName);
    int32_t iValue = 0;
    if (p == nullptr || !p->GetInt(this, iValue)) return 0;
    return iValue;
}

float CTypedObject::GetFloatByName(const char* pFullName, float fDefault) const {
    const SVariable* p = FindVariable(pFullName);
    float fValue = fDefault;
    // Returns the caller's default, not fValue, so the result does not depend on what a refused
    // read did to the local.
    if (p == nullptr || !p->GetFloat(this, fValue)) return fDefault;
    return fValue;
}

CRntString CTypedObject::GetStringByName(const char* pFullName, const char* pDefault) const {
    const SVariable* p = FindVariable(pFullName);
    CRntString sValue;
    if (p == nullptr || !p->GetString(this, sValue)) return CRntString(pDefault);
    return sValue;
}

CVector3D CTypedObject::GetVectorByName(const char* pFullName, const CVector3D& vDefault) const {
    const SVariable* p = FindVariable(pFullName);
    CVector3D vValue = vDefault;
    if (p == nullptr || !p->GetVector(this, vValue)) return vDefault;
    return vValue;
}

// Copies raw memory between two objects whose types may differ. The variable is looked up again in
// the target because the same name can lie at another offset there: with offsets 16 in the source
// and 40 in the target, the bytes go from source + 16 to target + 40.
bool CTypedObject::CopyVariable(const SVariable* pSource, CTypedObject* pTarget, const CTypedObject* pSourceObject) {
    PROJECT_ASSERT(pSource != nullptr && pTarget != nullptr && pSourceObject != nullptr);
    const SVariable* pTargetVariable = pTarget->FindVariable(pSource->m_sName.CStr());
    if (pTargetVariable == nullptr) return false;  // the target's type lacks it
    // Offsets count from the start of the CTypedObject part, so both pointers must be CTypedObject
    // pointers before the cast to bytes.
    const uint8_t* pFrom = reinterpret_cast<const uint8_t*>(pSourceObject) + pSource->m_iOffset;
    uint8_t* pTo = reinterpret_cast<uint8_t*>(pTarget) + pTargetVariable->m_iOffset;
    // The target must hold the value in the same form, or its bytes would be misread.
    if (pTargetVariable->m_iType != pSource->m_iType) {
        LOG_WARN("types", "CopyVariable: '%s' has type '%c' in the target, '%c' in the source", pSource->m_sName.CStr(),
                 static_cast<char>(pTargetVariable->m_iType), static_cast<char>(pSource->m_iType));
        return false;
    }
    switch (pSource->m_iType) {
        case SVariable::kBool: std::memcpy(pTo, pFrom, 1); break;
        case SVariable::kInt:
        case SVariable::kFloat: std::memcpy(pTo, pFrom, 4); break;
        // Three floats of 4 bytes each.
        case SVariable::kVector: std::memcpy(pTo, pFrom, 12); break;
        case SVariable::kString:
            // A string goes through its class's Assign, since overwriting its raw bytes would
            // bypass the management of the text it already holds.
            reinterpret_cast<CRntString*>(pTo)->Assign(*reinterpret_cast<const CRntString*>(pFrom));
            break;
        default: return false;
    }
    // The bytes were written without a setter, so the notification has to be sent here. It passes
    // the target's own variable record, and the failing paths above return before it.
    pTarget->OnVariableChanged(pTargetVariable);
    return true;
}

void CTypedObject::DumpVariables(CProps& props) const {
    const CType* pType = GetType();
    if (pType == nullptr || pType->GetVariables() == nullptr) return;  // a type without variables
    for (auto* e = pType->GetVariables()->GetHead(); e != nullptr; e = e->GetNext()) {
        const SVariable* p = e->GetValue();
        const CRntString sShortName(p->GetShortName());
        switch (p->m_iType) {
            case SVariable::kBool: {
                bool bValue = false;
                if (p->GetBool(this, bValue)) props.SetBool(sShortName, bValue);
                break;
            }
            case SVariable::kInt: {
                int32_t iValue = 0;
                if (p->GetInt(this, iValue)) props.SetInt(sShortName, iValue);
                break;
            }
            case SVariable::kFloat: {
                float fValue = 0.0f;
                if (p->GetFloat(this, fValue)) props.SetFloat(sShortName, fValue);
                break;
            }
            case SVariable::kString: {
                CRntString sValue;
                if (p->GetString(this, sValue)) props.SetString(sShortName, sValue.CStr());
                break;
            }
            // Vectors end up here and are left out of the block.
            default: break;
        }
    }
}

// The letter stored in the block picks the setter, not the variable's registered type, and no
// conversion is made here: an 'i' value of 3 goes to SetIntVariable even if the variable is a
// float. Setter results are ignored, so one refused entry does not stop the rest.
void CTypedObject::SetVariablesFromProps(CProps& props) {
    // Collect the names first: the setters' notifications may change the block.
    base::global::CRntList<CRntString> names;
    props.GetNameTable().CollectKeys(names);
    for (auto* pNode = names.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        const CRntString& sName = pNode->m_value;
        // The type and the value are read from the block only when the name's turn comes, so a
        // change made by an earlier notification is seen.
        switch (props.GetType(sName)) {
            case 'b': {
                bool bValue = false;
                if (props.GetBool(sName, bValue)) SetBoolVariable(sName.CStr(), bValue);
                break;
            }
            case 'i': {
                int32_t iValue = 0;
                if (props.GetInt(sName, iValue)) SetIntVariable(sName.CStr(), iValue);
                break;
            }
            case 'f': {
                float fValue = 0.0f;
                if (props.GetFloat(sName, fValue)) SetFloatVariable(sName.CStr(), fValue);
                break;
            }
            case 's': {
                CRntString sValue;
                if (props.GetString(sName, sValue)) SetStringVariable(sName.CStr(), sValue.CStr());
                break;
            }
            default: break;
        }
    }
}

void CTypedObject::PrintVariables() const { PrintTypeVariables(GetType(), this); }

// With an object, pType must be that object's type or one of its bases, because the variables'
// offsets are applied to its memory. PrintVariables meets this by passing GetType().
void CTypedObject::PrintTypeVariables(const CType* pType, const CTypedObject* pObject) {
    if (pType == nullptr) return;  // an object without a type prints nothing
    LOG_INFO("types", "%s:", pType->GetName());
    if (pType->GetVariables() != nullptr) {
        for (auto* e = pType->GetVariables()->GetHead(); e != nullptr; e = e->GetNext()) {
            const SVariable* p = e->GetValue();
            // The default is a union, so each case reads only the member that belongs to its type
            // letter. That value is what gets printed without an object, or when the getter leaves
            // it untouched.
            const SVariable::UDefault& d = p->m_default;
            switch (p->m_iType) {
                case SVariable::kBool: {
                    bool bValue = d.b != 0;
                    if (pObject) p->GetBool(pObject, bValue);
                    LOG_INFO("types", "  %s = %s", p->GetShortName(), bValue ? "TRUE" : "FALSE");
                    break;
                }
                case SVariable::kInt: {
                    int32_t iValue = d.i;
                    if (pObject) p->GetInt(pObject, iValue);
                    LOG_INFO("types", "  %s = %d", p->GetShortName(), iValue);
                    break;
                }
                case SVariable::kFloat: {
                    float fValue = d.f;
                    if (pObject) p->GetFloat(pObject, fValue);
                    LOG_INFO("types", "  %s = %f", p->GetShortName(), static_cast<double>(fValue));
                    break;
                }
                case SVariable::kString: {
                    CRntString sValue(d.s);
                    if (pObject) p->GetString(pObject, sValue);
                    LOG_INFO("types", "  %s = %s", p->GetShortName(), sValue.CStr());
                    break;
                }
                case SVariable::kVector: {
                    CVector3D vValue(d.v[0], d.v[1], d.v[2]);
                    if (pObject) p->GetVector(pObject, vValue);
                    LOG_INFO("types", "  %s = (%f, %f, %f)", p->GetShortName(), static_cast<double>(vValue.x),
                             static_cast<double>(vValue.y), static_cast<double>(vValue.z));
                    break;
                }
                default: LOG_INFO("types", "  %s = ?", p->GetShortName()); break;
            }
        }
    }
    // Checked apart from the variables, so a type that has only functions still lists them.
    if (pType->GetFunctions() != nullptr) {
        for (auto* e = pType->GetFunctions()->GetHead(); e != nullptr; e = e->GetNext()) {
            LOG_INFO("types", "  %s(%s)", e->GetValue()->m_sName.CStr(), e->GetValue()->m_sFormat.CStr());
        }
    }
}
