// CTypedObject: the root of every reflected class. It gives an object its
// type record, the registered defaults of its member variables (applied by
// every factory right after construction), a change notification after each
// write by name, and a weak-reference target (made on first demand) through
// which others hold it without owning it.
//
// Member variables are reached by their short name ("fCurrentLife" for the
// registered "m_fCurrentLife"); names are case-sensitive and the registered
// type letter must match the accessor's. Every by-name operation reports
// failure by its result and leaves the object unchanged.
//
// Derived classes declare themselves with DECLARE_TYPE and DEFINE_TYPE
// ("game/core/types/TypeRegistration.h").
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakRefTarget.h"
#include "base/math/Vector3D.h"
#include "game/core/types/SFunction.h"
#include "game/core/types/SVariable.h"
#include "game/core/types/Type.h"

class CProps;
struct lua_State;

class CTypedObject {
public:
    using Self = CTypedObject;
    using TWeakRefTarget = base::global::CWeakRefTarget<CTypedObject>;

    // Longest short name the by-name operations accept ("m_" and NUL fill a 256-byte buffer).
    static constexpr int32_t kMaxShortName = 253;

    // An object without weak-reference target.
    CTypedObject() = default;
    // A copy shares nothing: the new object has no weak-reference target yet.
    CTypedObject(const CTypedObject&) {}
    // Keeps this object's own weak-reference target.
    CTypedObject& operator=(const CTypedObject&) { return *this; }
    // Clears the weak-reference target (every weak holder reads null) and drops its reference.
    virtual ~CTypedObject();

    // The class's type record; every reflected class returns its own.
    virtual CType* GetType() const { return &ms_Type; }
    // Writes the default of every registered variable, own class first, then each base.
    virtual void ApplyDefaults();
    // Called after every write by name with the variable written.
    virtual void OnVariableChanged(const SVariable* pVariable) { (void)pVariable; }

    // The record of CTypedObject.
    static CType* GetStaticType() { return &ms_Type; }
    // The factory of CTypedObject: allocate (alignment 4, the tag), construct, apply defaults.
    static CTypedObject* Create(uint32_t uTag);

    // The weak-reference target, created on first use (tag E_ALLOC_APP) holding the object's reference.
    TWeakRefTarget* GetWeakRefTarget();
    // True when the object's type is pType or derives from it; false without a type.
    bool IsA(const CType* pType) const;
    // The same test for an object that may be null (false then).
    static bool IsA(const CTypedObject* pObject, const CType* pType) {
        return pObject != nullptr && pObject->IsA(pType);
    }
    // The variable under the exact registered name ("m_fCurrentLife"), or null.
    SVariable* FindVariable(const char* pFullName) const;

    // Setters by short name: true when registered with the matching letter.
    bool SetBoolVariable(const char* pShortName, bool bValue);
    bool SetIntVariable(const char* pShortName, int32_t iValue);
    bool SetFloatVariable(const char* pShortName, float fValue);
    bool SetStringVariable(const char* pShortName, const char* pValue);
    bool SetVectorVariable(const char* pShortName, const base::math::CVector3D& vValue);

    // Getters by short name: true and the value when registered with the matching letter.
    bool GetBoolVariable(const char* pShortName, bool& bOut) const;
    bool GetIntVariable(const char* pShortName, int32_t& iOut) const;
    bool GetFloatVariable(const char* pShortName, float& fOut) const;
    bool GetStringVariable(const char* pShortName, base::global::CRntString& sOut) const;

    // Getters by full name: the value, or the default when absent or of another letter.
    bool GetBoolByName(const char* pFullName) const;
    int32_t GetIntByName(const char* pFullName) const;
    float GetFloatByName(const char* pFullName, float fDefault) const;
    base::global::CRntString GetStringByName(const char* pFullName, const char* pDefault) const;
    base::math::CVector3D GetVectorByName(const char* pFullName, const base::math::CVector3D& vDefault) const;

    // Copies the value of pSource (a variable of pSourceObject) into the variable
    // of the same name in pTarget, then notifies pTarget; false when it has none.
    static bool CopyVariable(const SVariable* pSource, CTypedObject* pTarget, const CTypedObject* pSourceObject);
    // Writes every b, i, f and s variable into the block under its short name (texts cut to 127).
    void DumpVariables(CProps& props) const;
    // Sets each value of the block, in the block's order, on the variable of the same short name.
    void SetVariablesFromProps(CProps& props);
    // Sets the variable of the short name on the object from the script value at
    // iIndex, read by the name's first letter (b boolean, f number, i integer,
    // s text, v vector) whatever the variable was registered with; false for an
    // empty name, another first letter, no object, or a refused setter. A value
    // of the wrong type raises the script library's argument error. Defined with
    // the script runtime (game/core/script, TypedObjectLua.cpp).
    static bool SetVariableFromLua(int iIndex, lua_State* pState, CTypedObject* pObject, const char* pszShortName);
    // Lists the variables with their values, then the functions, on the debug log.
    void PrintVariables() const;
    // Lists a type's variables with the object's values (the defaults without an object) and its functions.
    static void PrintTypeVariables(const CType* pType, const CTypedObject* pObject);

    // A pointer to a field of this class, from which the registration finds
    // where the CTypedObject part lies inside a derived class.
    static constexpr TWeakRefTarget* CTypedObject::*GetOffsetProbe() { return &CTypedObject::m_pWeakRefTarget; }

    static CType ms_Type;

private:
    // The variable of "m_" + short name in this object's type, or null.
    SVariable* FindShortVariable(const char* pShortName) const;

    TWeakRefTarget* m_pWeakRefTarget = nullptr;
};
