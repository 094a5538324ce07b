// CBlackboard::CPackage: a group of sections saved as one file. It declares which
// section names belong to it and holds those of its blackboard's sections.
#pragma once

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/Blackboard.h"

class CBlackboard::CPackage {
public:
    // A package of the blackboard, empty and not modified.
    CPackage(CBlackboard* pOwner, const base::global::CRntString& sName);
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;
    // Empties the section table and the declared names (the sections stay the blackboard's).
    ~CPackage();

    // Writes the package's sections as a blackboard stream; clears their and its modified flags.
    bool Save(base::file::CRntFile& stream);
    // The package's name followed by the owner's file extension, lower-cased.
    base::global::CRntString GetFileName() const;
    // Whether the package declares the section name (letter case counts).
    bool Declares(const base::global::CRntString& sName) const { return m_declaredNames.Find(sName) != nullptr; }
    // Whether one of its sections was written since the package was last saved.
    bool IsModified() const { return m_bModified; }

    CBlackboard* m_pOwner;
    base::global::CRntString m_sName;
    base::global::CRntHash<base::global::CRntString> m_declaredNames;
    TSectionTable m_sections;
    bool m_bModified;
};
