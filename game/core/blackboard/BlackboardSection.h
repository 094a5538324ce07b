// CBlackboard::CSection: one named section of a blackboard, a property block of
// typed values with a modified mark. Its setters compare first and write only a
// changed value; a write marks the section and its package modified. The section
// setters do not look at the blackboard's read-only flag.
#pragma once

#include <cstdint>

#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/SCustomData.h"

class CProps;

class CBlackboard::CSection {
public:
    // No package, not modified, a new empty block (null when memory ran out).
    CSection();
    // No package, the modified flag copied, a copy of the block.
    CSection(const CSection& other);
    CSection& operator=(const CSection&) = delete;
    // Destroys and frees the block.
    ~CSection();

    // Fills the block from one property-block record, overwriting; false for a bad record.
    bool Load(base::file::CRntFile& stream);

    // Getters: true and the value when the name holds that letter; else false, out untouched.
    bool GetBool(const base::global::CRntString& sName, bool& bOut);
    bool GetInt(const base::global::CRntString& sName, int32_t& iOut);
    bool GetFloat(const base::global::CRntString& sName, float& fOut);
    bool GetString(const base::global::CRntString& sName, base::global::CRntString& sOut);
    // Points the record at the stored bytes (not owned; valid until the block is next written).
    bool GetCustom(const base::global::CRntString& sName, SCustomData& out);

    // Setters: write only when the name is missing or the value differs. A name that
    // holds another letter is left alone.
    void SetBool(const base::global::CRntString& sName, bool bValue);
    void SetInt(const base::global::CRntString& sName, int32_t iValue);
    // Differences of FLT_EPSILON or less are no change.
    void SetFloat(const base::global::CRntString& sName, float fValue);
    // Compares with CRntString equality; stores at most 127 characters.
    void SetString(const base::global::CRntString& sName, const base::global::CRntString& sValue);
    void SetString(const base::global::CRntString& sName, const char* pszValue);
    // Always writes, then releases the record (freeing its bytes only when it owns them).
    void SetCustom(const base::global::CRntString& sName, SCustomData data);

    // The section's values (null only when memory ran out at construction).
    CProps* GetProps() const { return m_pBlock; }
    // Whether a value was written since the section was last saved.
    bool IsModified() const { return m_bModified; }
    // The package holding the section, or null.
    CPackage* GetPackage() const { return m_pPackage; }

    CPackage* m_pPackage;
    CProps* m_pBlock;
    bool m_bModified;

private:
    // Marks the section and its package modified.
    void MarkModified();
};
