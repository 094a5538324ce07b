// CBlackboard: a shared store of named sections of typed values (b, i, f, s and
// c), through which game logic, scripts, the GUI and the save system exchange
// state. Each section is a property block; sections are placed in packages, and
// each package is saved as one file (a blackboard without packages is one file
// of its own). Setters compare before they write, so only changed sections and
// packages are marked modified and written by the next save. Not locked: used
// on the main thread, written by the save thread only while the main thread
// leaves it alone.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/blackboard/SCustomData.h"

namespace base::file {
class CRntFile;
}

class CBlackboard {
public:
    class CSection;
    class CPackage;
    using TSectionTable = base::global::CRntHash<CSection*>;
    using TPackageTable = base::global::CRntHash<CPackage*>;
    using TNameList = base::global::CRntList<base::global::CRntString>;

    // Figures gathered by the debug dump.
    struct SLogStats {
        uint32_t m_uBudget = 1024;
        uint32_t m_uSections = 0;
        uint32_t m_uMostValues = 0;
        uint32_t m_uFewestValues = 2147483647u;
        uint32_t m_uTotalValues = 0;
        uint32_t m_uLargestStream = 0;
        uint32_t m_uSmallestStream = 2147483647u;
        uint32_t m_uTotalBytes = 0;
        uint32_t m_uTotalSpare = 0;
    };

    // Empty tables, no default package, empty file name and extension, not read-only.
    CBlackboard();
    CBlackboard(const CBlackboard&) = delete;
    CBlackboard& operator=(const CBlackboard&) = delete;
    // Clears the sections, then destroys every package.
    virtual ~CBlackboard();

    // The section of that name (letter case ignored), created with its "ID" value
    // when missing; null only when memory ran out. Ignores the read-only flag.
    CSection* GetSection(const base::global::CRntString& sName);
    // Enters a section under a name and places it in the first package declaring the
    // name, else in the default package (which then declares it), else in none.
    // False (nothing entered) for a section without a block or when memory ran out.
    bool AddSection(const base::global::CRntString& sName, CSection* pSection);
    // Takes the section out of its package and of the blackboard and deletes it.
    void RemoveSection(TSectionTable::SElement* pElement);
    // Whether the section (created when missing) holds a value of that name.
    bool ExistsProp(const base::global::CRntString& sSection, const base::global::CRntString& sName);

    // Blackboard-level setters: nothing while read-only, else the section setter.
    void SetBool(const base::global::CRntString& sSection, const base::global::CRntString& sName, bool bValue);
    void SetInt(const base::global::CRntString& sSection, const base::global::CRntString& sName, int32_t iValue);
    void SetFloat(const base::global::CRntString& sSection, const base::global::CRntString& sName, float fValue);
    void SetString(const base::global::CRntString& sSection, const base::global::CRntString& sName,
                   const char* pszValue);
    void SetStringInSection(const base::global::CRntString& sSection, const base::global::CRntString& sName,
                            const base::global::CRntString& sValue);
    // Writes a custom value whose bytes stay the caller's.
    void SetCustom(const base::global::CRntString& sSection, const base::global::CRntString& sName, uint32_t uSize,
                   const void* pData);

    // Adds a package declaring the listed section names; existing sections stay where they are.
    CPackage* AddPackage(const base::global::CRntString& sName, const TNameList& names);
    // Makes the package of that name the default one, creating it when missing.
    void SetDefaultPackage(const base::global::CRntString& sName);

    // Deletes every section; packages, names and flags stay.
    void Clear();
    // Clears the modified flag of every section and package.
    void ClearModified();

    // File name followed by the extension, lower-cased.
    base::global::CRntString GetFileName() const;
    // A copy of the file extension.
    base::global::CRntString GetFileExtension() const { return m_sFileExtension; }

    // Writes every section as a blackboard stream and clears the sections' modified flags.
    bool Save(base::file::CRntFile& stream);
    // Reads a blackboard stream and adds its sections; a loaded section replaces one of
    // the same name. False for a record without its "ID" text or a stream cut short;
    // sections read before the failure stay.
    bool Load(base::file::CRntFile& stream);
    // Clears the blackboard and reads it from its package files (missing ones skipped),
    // or from its own file when no package file opens.
    bool LoadFiles();
    // Replaces this blackboard's sections with copies of the source's.
    void CopyFrom(const CBlackboard* pSource);
    // Copies the source's sections over this one's (only the modified ones over existing
    // sections when asked) and marks them modified; reports nothing (always false).
    bool MergeFrom(const CBlackboard* pSource, bool bOnlyModified);
    // Removes every section whose name (exact letter case) is not listed.
    void ResetWithExceptionList(const TNameList& names);
    // Dumps every section and the statistics to the quiet debug log.
    void Log();
    // Dumps one section and adds it to the statistics.
    void LogSection(SLogStats& stats, CSection* pSection);

    // The sections by name, in order of addition.
    TSectionTable& GetSections() { return m_sections; }
    const TSectionTable& GetSections() const { return m_sections; }
    // The packages by name, in order of addition.
    TPackageTable& GetPackages() { return m_packages; }
    const TPackageTable& GetPackages() const { return m_packages; }
    // The package taking sections that no package declares, or null.
    CPackage* GetDefaultPackage() const { return m_pDefaultPackage; }

private:
    TSectionTable m_sections;
    TPackageTable m_packages;
    CPackage* m_pDefaultPackage;

public:
    // Assigned by the owner: the base of the file name, its extension, and the flag
    // that stops the blackboard-level setters.
    base::global::CRntString m_sFileName;
    base::global::CRntString m_sFileExtension;
    bool m_bReadOnly;
};

#include "game/core/blackboard/BlackboardPackage.h"
#include "game/core/blackboard/BlackboardSection.h"
