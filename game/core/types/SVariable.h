// SVariable: one registered member variable of a reflected class: its full
// name ("m_" and the Hungarian name), its byte offset inside the object, its
// type letter and the default that CTypedObject::ApplyDefaults writes. The
// type letter alone governs the value's layout:
//   b bool (1 byte)   i signed 32-bit integer   f 32-bit float
//   s CRntString member (default: a text that lives as long as the program)
//   v CVector3D member (three floats)
// The typed setters and getters check the letter; a mismatch is logged and
// changes nothing.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"

class CTypedObject;

struct SVariable {
    // Type letters of registered variables.
    static constexpr int32_t kBool = 'b';
    static constexpr int32_t kInt = 'i';
    static constexpr int32_t kFloat = 'f';
    static constexpr int32_t kString = 's';
    static constexpr int32_t kVector = 'v';

    // The default value, read by the field of the type letter.
    union UDefault {
        uint8_t b;
        int32_t i;
        float f;
        const char* s;
        float v[3];
    };

    // A record of the given name, offset and letter with a zero default.
    SVariable(const char* pName, int32_t iOffset, int32_t iType);
    virtual ~SVariable();

    // New records (allocation tag E_ALLOC_AI); null when memory is exhausted.
    static SVariable* CreateBool(const char* pName, int32_t iOffset, bool bDefault);
    static SVariable* CreateInt(const char* pName, int32_t iOffset, int32_t iDefault);
    static SVariable* CreateFloat(const char* pName, int32_t iOffset, float fDefault);
    // The default text is not copied: it must outlive the record (a literal).
    static SVariable* CreateString(const char* pName, int32_t iOffset, const char* pDefault);
    static SVariable* CreateVector(const char* pName, int32_t iOffset, const base::math::CVector3D& vDefault);

    // Typed writes at the offset; true and OnVariableChanged when the letter matches.
    bool SetBool(CTypedObject* pObject, bool bValue) const;
    bool SetInt(CTypedObject* pObject, int32_t iValue) const;
    bool SetFloat(CTypedObject* pObject, float fValue) const;
    bool SetString(CTypedObject* pObject, const char* pValue) const;
    bool SetVector(CTypedObject* pObject, const base::math::CVector3D& vValue) const;

    // Typed reads at the offset; false (out unchanged) when the letter differs.
    bool GetBool(const CTypedObject* pObject, bool& bOut) const;
    bool GetInt(const CTypedObject* pObject, int32_t& iOut) const;
    bool GetFloat(const CTypedObject* pObject, float& fOut) const;
    bool GetString(const CTypedObject* pObject, base::global::CRntString& sOut) const;
    bool GetVector(const CTypedObject* pObject, base::math::CVector3D& vOut) const;

    // Writes the default into the object through the typed setter of the letter.
    bool ApplyDefault(CTypedObject* pObject) const;
    // The name without its "m_" prefix ("fCurrentLife").
    const char* GetShortName() const;

    base::global::CRntString m_sName;
    int32_t m_iOffset;
    int32_t m_iType;
    UDefault m_default;

private:
    bool CheckType(int32_t iType, const char* pOperation) const;
};
