// Blackboards: sections, packages, persistence, copy, merge and the debug dump.
#include "game/core/blackboard/Blackboard.h"

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::mem::E_ALLOC_BLACKBOARD;

namespace {

// The name of the text value that names a section.
const CRntString& IdKey() {
    // Static, so the reference returned stays valid after the call. It serves while the key
    // manager does not exist, which lets sections be named at that time as well.
    static const CRntString s_sFallback("ID");
    base::global::CGlobalRntStringsMng* pKeys = base::global::CGlobalRntStringsMng::GetInstance();
    return pKeys != nullptr ? pKeys->m_sID : s_sFallback;
}

// Bytes left to read, or 0 when the stream has no data or the cursor is at or past the end. The
// comparison comes before the subtraction because an unsigned difference would otherwise wrap to a
// huge number.
uint32_t Remaining(CRntFile& stream) {
    uint32_t uSize = stream.GetSize();
    uint32_t uCursor = stream.GetCursor();
    return (stream.GetData() != nullptr && uCursor < uSize) ? uSize - uCursor : 0;
}

// The smallest property-block record: its 4-byte count.
constexpr uint32_t kMinRecordSize = 4;

}  // namespace

// The package table owns the packages; the default package is only a pointer to one of them. While
// it is null, a section whose name no package declares belongs to no package.
CBlackboard::CBlackboard()
    : m_sections(37, false, base::mem::E_ALLOC_RNTHASH),
      m_packages(37, true, base::mem::E_ALLOC_RNTHASH),
      m_pDefaultPackage(nullptr),
      m_bReadOnly(false) {}

CBlackboard::~CBlackboard() {
    // Must come first: Clear also empties the packages' own section tables, so the packages have
    // to be alive still.
    Clear();
    for (TPackageTable::SElement* e = m_packages.GetHead(); e != nullptr; e = e->m_pNext) base::mem::Delete(e->m_value);
    m_packages.Clear();
    m_pDefaultPackage = nullptr;
}

CBlackboard::CSection* CBlackboard::GetSection(const CRntString& sName) {
    // A name without text is the empty name (hot names are passed as they are, uncopied).
    static const CRntString s_sEmpty("");
    const CRntString& sKey = sName.HasText() ? sName : s_sEmpty;
    // An existing section is returned as it is; everything below runs only for a name not found.
    if (TSectionTable::SElement* e = m_sections.Find(sKey)) return e->m_value;
    CSection* pSection = base::mem::New<CSection>(E_ALLOC_BLACKBOARD);
    PROJECT_GUARD(pSection != nullptr, "blackboard", nullptr);  // no memory
    // Save writes property blocks without separate names, so the name has to travel inside the
    // block. Load refuses a record that lacks this text.
    pSection->SetString(IdKey(), sKey);
    // Until AddSection succeeds the new section belongs to this function, which therefore deletes
    // it on failure.
    if (!AddSection(sKey, pSection)) {
        base::mem::Delete(pSection);
        return nullptr;
    }
    return pSection;
}

// On success the blackboard owns the section; on false it stays the caller's to delete. No check
// is made for an existing section of the same name, so callers look it up, remove it or clear the
// table beforehand.
bool CBlackboard::AddSection(const CRntString& sName, CSection* pSection) {
    if (pSection == nullptr || pSection->m_pBlock == nullptr || m_sections.Insert(sName, pSection) == nullptr) {
        return false;
    }
    CPackage* pTaker = nullptr;
    // The walk stops at the first package that declares the name, so with two declaring it the one
    // met earlier takes the section.
    for (TPackageTable::SElement* e = m_packages.GetHead(); e != nullptr && pTaker == nullptr; e = e->m_pNext) {
        if (e->m_value->Declares(sName)) pTaker = e->m_value;
    }
    if (pTaker == nullptr) pTaker = m_pDefaultPackage;
    if (pTaker == nullptr) return true;  // no package to record the name in
    // Recording the name lets the package claim it again after Clear, which empties section tables
    // but keeps declared names.
    if (!pTaker->Declares(sName)) pTaker->m_declaredNames.Insert(sName, sName);
    // The back pointer is set only when the package really holds the section, since RemoveSection
    // uses it to find the entry to take out.
    if (pTaker->m_sections.Insert(sName, pSection) != nullptr) pSection->m_pPackage = pTaker;
    return true;
}

// The element must come from this blackboard's own table and is gone afterwards, so a caller
// walking the table must not step on from it.
void CBlackboard::RemoveSection(TSectionTable::SElement* pElement) {
    PROJECT_ASSERT(pElement != nullptr);
    CSection* pSection = pElement->m_value;
    if (CPackage* pPackage = pSection->m_pPackage) {
        // By identity: the package may hold another section under the same name.
        for (TSectionTable::SElement* e = pPackage->m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
            if (e->m_value == pSection) {
                pPackage->m_sections.RemoveElement(e);
                // Leaving at once matters: the element was just removed, and the loop would read
                // its next pointer.
                break;
            }
        }
    }
    m_sections.RemoveElement(pElement);
    // Deleted last, once neither table refers to it.
    base::mem::Delete(pSection);
}

bool CBlackboard::ExistsProp(const CRntString& sSection, const CRntString& sName) {
    CSection* pSection = GetSection(sSection);
    // The type letter is 0 when the block has no such value, so any other letter means it exists.
    return pSection != nullptr && PropsGetLetter(*pSection->m_pBlock, sName) != 0;
}

void CBlackboard::SetBool(const CRntString& sSection, const CRntString& sName, bool bValue) {
    // Tested before GetSection, which ignores the flag and would create a missing section even in
    // a read-only blackboard. The other setters keep the same order.
    if (m_bReadOnly) return;
    if (CSection* pSection = GetSection(sSection)) pSection->SetBool(sName, bValue);
}

void CBlackboard::SetInt(const CRntString& sSection, const CRntString& sName, int32_t iValue) {
    if (m_bReadOnly) return;
    if (CSection* pSection = GetSection(sSection)) pSection->SetInt(sName, iValue);
}

void CBlackboard::SetFloat(const CRntString& sSection, const CRntString& sName, float fValue) {
    if (m_bReadOnly) return;
    if (CSection* pSection = GetSection(sSection)) pSection->SetFloat(sName, fValue);
}

void CBlackboard::SetString(const CRntString& sSection, const CRntString& sName, const char* pszValue) {
    if (m_bReadOnly) return;
    if (CSection* pSection = GetSection(sSection)) pSection->SetString(sName, pszValue);
}

void CBlackboard::SetStringInSection(const CRntString& sSection, const CRntString& sName, const CRntString& sValue) {
    if (m_bReadOnly) return;
    if (CSection* pSection = GetSection(sSection)) pSection->SetString(sName, sValue);
}

void CBlackboard::SetCustom(const CRntString& sSection, const CRntString& sName, uint32_t uSize, const void* pData) {
    if (m_bReadOnly) return;
    CSection* pSection = GetSection(sSection);
    if (pSection == nullptr) return;  // reported by GetSection
    SCustomData data;
    data.m_uSize = uSize;
    // SCustomData holds a non-const pointer, hence the cast; the ownership flag below marks the
    // bytes as not belonging to the value.
    data.m_pData = static_cast<uint8_t*>(const_cast<void*>(pData));
    data.m_bOwned = false;
    pSection->SetCustom(sName, data);
}

CBlackboard::CPackage* CBlackboard::AddPackage(const CRntString& sName, const TNameList& names) {
    CPackage* pPackage = base::mem::New<CPackage>(E_ALLOC_BLACKBOARD, this, sName);
    PROJECT_GUARD(pPackage != nullptr, "blackboard", nullptr);  // no memory
    if (m_packages.Insert(sName, pPackage) == nullptr) {
        base::mem::Delete(pPackage);
        return nullptr;
    }
    // The table serves as a set, with each name as its own key and value. Declarations take effect
    // when AddSection next places a section.
    for (const CRntString& sDeclared : names) pPackage->m_declaredNames.Insert(sDeclared, sDeclared);
    return pPackage;
}

void CBlackboard::SetDefaultPackage(const CRntString& sName) {
    // A package already known by that name is reused together with its declared names.
    if (TPackageTable::SElement* e = m_packages.Find(sName)) {
        m_pDefaultPackage = e->m_value;
        return;
    }
    CPackage* pPackage = base::mem::New<CPackage>(E_ALLOC_BLACKBOARD, this, sName);
    PROJECT_GUARD(pPackage != nullptr, "blackboard");  // no memory
    if (m_packages.Insert(sName, pPackage) == nullptr) {
        base::mem::Delete(pPackage);
        return;
    }
    // Assigned only after the insertion succeeded, so a failure leaves the previous default in
    // force.
    m_pDefaultPackage = pPackage;
}

// Packages refer to the same section objects as the main table, so their tables are emptied too;
// otherwise they would keep pointers to deleted sections.
void CBlackboard::Clear() {
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        base::mem::Delete(e->m_value);
        e->m_value = nullptr;
    }
    m_sections.Clear();
    for (TPackageTable::SElement* e = m_packages.GetHead(); e != nullptr; e = e->m_pNext)
        e->m_value->m_sections.Clear();
}

// Afterwards MergeFrom with bOnlyModified will not copy these sections over existing ones until
// they are marked again.
void CBlackboard::ClearModified() {
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext)
        e->m_value->m_bModified = false;
    for (TPackageTable::SElement* e = m_packages.GetHead(); e != nullptr; e = e->m_pNext)
        e->m_value->m_bModified = false;
}

CRntString CBlackboard::GetFileName() const {
    // The parts are joined without a separator, so the extension must bring its own dot: "Slot"
    // and ".BIN" give "slot.bin".
    CRntString sName = m_sFileName + m_sFileExtension;
    return CRntString::ToLower(sName.CStr());
}

// The stream is a 4-byte section count followed by the property blocks in table order.
bool CBlackboard::Save(CRntFile& stream) {
    uint32_t uCount = static_cast<uint32_t>(m_sections.GetCount());
    bool bOk = stream.WriteBytes(&uCount, 4) == 4;
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        // PropsSave stands on the left so that it runs even when bOk is already false; with the
        // operands swapped, one failure would skip all later sections.
        bOk = PropsSave(*e->m_value->m_pBlock, stream) && bOk;
        e->m_value->m_bModified = false;
    }
    return bOk;
}

bool CBlackboard::Load(CRntFile& stream) {
    uint32_t uCount = 0;
    if (Remaining(stream) < 4 || stream.Read(&uCount, 4, 1) != 4) return false;
    // Bounds the count by what could fit before anything is allocated. With 40 bytes left at 4
    // bytes a record at least, 10 sections may be announced and 11 are refused.
    if (uCount > Remaining(stream) / kMinRecordSize) {
        LOG_WARN("blackboard", "blackboard stream of %u sections in %u bytes", uCount, Remaining(stream));
        return false;
    }
    for (uint32_t i = 0; i < uCount; ++i) {
        CSection* pSection = base::mem::New<CSection>(E_ALLOC_BLACKBOARD);
        if (pSection == nullptr) return false;  // no memory: the read fails
        CRntString sName;
        // The checks run in this order because each needs the one before: the block must be read
        // before its "ID" can be tested for being text, and only then is the name fetched.
        bool bOk = pSection->Load(stream) && PropsGetLetter(*pSection->m_pBlock, IdKey()) == 's' &&
                   pSection->m_pBlock->GetString(IdKey(), sName, false);
        if (!bOk) {
            LOG_WARN("blackboard", "section record %u has no \"ID\" text or is cut short", i);
            base::mem::Delete(pSection);
            return false;
        }
        // A section read again replaces the one of its name instead of hiding it.
        if (TSectionTable::SElement* pOld = m_sections.Find(sName)) RemoveSection(pOld);
        // Placement follows the declared names, not the file being read, so a section may land in
        // a different package from the one whose file held it.
        if (!AddSection(sName, pSection)) {
            base::mem::Delete(pSection);
            return false;
        }
    }
    return true;
}

bool CBlackboard::LoadFiles() {
    // Done once, before the loop, because each package file adds its sections to those already
    // read.
    Clear();
    const CRntString sMode("rb");
    if (m_packages.GetCount() > 0) {
        bool bResult = true;
        bool bOpened = false;
        // A file that opens but fails to load ends the loop. With the first of three missing, the
        // second good and the third malformed, the result is false and the second's sections stay.
        for (TPackageTable::SElement* e = m_packages.GetHead(); e != nullptr && bResult; e = e->m_pNext) {
            CRntFile file(E_ALLOC_BLACKBOARD);
            if (!file.Open(base::file::CPath(e->m_value->GetFileName()), sMode)) continue;
            bOpened = true;
            bResult = Load(file);
        }
        // One opened package file is enough to settle the result; the blackboard's own file is
        // tried only when none opened or there are no packages.
        if (bOpened) return bResult;
    }
    CRntFile file(E_ALLOC_BLACKBOARD);
    if (!file.Open(base::file::CPath(GetFileName()), sMode)) return false;
    return Load(file);
}

void CBlackboard::CopyFrom(const CBlackboard* pSource) {
    // Must precede Clear, which would otherwise destroy the very sections to be copied.
    if (pSource == this) return;
    Clear();
    if (pSource == nullptr) return;  // no source: only cleared
    for (TSectionTable::SElement* e = pSource->m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        CSection* pCopy = base::mem::New<CSection>(E_ALLOC_BLACKBOARD, *e->m_value);
        // The copies are placed by this blackboard's packages, whatever the source's arrangement.
        // A copy that cannot be entered is still owned here and is deleted.
        if (pCopy != nullptr && !AddSection(e->m_sKey, pCopy)) base::mem::Delete(pCopy);
    }
}

bool CBlackboard::MergeFrom(const CBlackboard* pSource, bool bOnlyModified) {
    if (pSource == nullptr || pSource == this || pSource->m_sections.GetCount() == 0) return false;
    for (TSectionTable::SElement* e = pSource->m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        CSection* pFrom = e->m_value;
        if (TSectionTable::SElement* pFound = m_sections.Find(e->m_sKey)) {
            // The flag guards only sections that exist on both sides. One missing here is copied
            // even if unmodified in the source.
            if (bOnlyModified && !pFrom->m_bModified) continue;
            // The old section goes first, so the name does not end up entered twice.
            RemoveSection(pFound);
        }
        CSection* pCopy = base::mem::New<CSection>(E_ALLOC_BLACKBOARD, *pFrom);
        if (pCopy == nullptr) continue;
        if (!AddSection(e->m_sKey, pCopy)) {
            base::mem::Delete(pCopy);
            continue;
        }
        pCopy->m_bModified = true;
        // Only possible after AddSection, which decides the package. Marking it as well shows the
        // change at both levels.
        if (pCopy->m_pPackage != nullptr) pCopy->m_pPackage->m_bModified = true;
    }
    return false;
}

void CBlackboard::ResetWithExceptionList(const TNameList& names) {
    // Elements, not names, are collected: a lookup by a name that ignores case could
    // reach a listed section of the same name.
    base::global::CRntList<TSectionTable::SElement*> doomed;
    // Two passes, because RemoveSection takes away the element the walk would continue from. An
    // empty list of names removes every section.
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        if (names.FindString(e->m_sKey) == nullptr) doomed.PushBack(e);
    }
    for (TSectionTable::SElement* e : doomed) RemoveSection(e);
}

void CBlackboard::Log() {
    SLogStats stats;
    // The sections are logged first because these calls fill the figures printed in the summary.
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext) LogSection(stats, e->m_value);
    LOG_INFO(
        "blackboard", "%u sections; values %u..%u, %u in all; streams %u..%u bytes, %u in all, %u spare of %u each",
        stats.m_uSections, stats.m_uFewestValues, stats.m_uMostValues, stats.m_uTotalValues, stats.m_uSmallestStream,
        stats.m_uLargestStream, stats.m_uTotalBytes, stats.m_uTotalSpare, stats.m_uBudget);
}

void CBlackboard::LogSection(SLogStats& stats, CSection* pSection) {
    if (pSection == nullptr || pSection->m_pBlock == nullptr) return;  // an empty section logs nothing
    CProps& props = *pSection->m_pBlock;
    TNameList names;
    PropsCollectNames(props, names);
    uint32_t uValues = static_cast<uint32_t>(names.GetCount());
    uint32_t uBytes = PropsGetStreamSize(props);
    ++stats.m_uSections;
    // The largest figures start at 0 and the smallest at 2147483647, so the first section logged
    // replaces both. Without any section the summary shows these starting values.
    if (uValues > stats.m_uMostValues) stats.m_uMostValues = uValues;
    if (uValues < stats.m_uFewestValues) stats.m_uFewestValues = uValues;
    stats.m_uTotalValues += uValues;
    if (uBytes > stats.m_uLargestStream) stats.m_uLargestStream = uBytes;
    if (uBytes < stats.m_uSmallestStream) stats.m_uSmallestStream = uBytes;
    stats.m_uTotalBytes += uBytes;
    // Adds what the section leaves of its budget: with 1024 bytes, a stream of 300 adds 724. A
    // larger stream adds nothing, since the unsigned difference would wrap.
    if (uBytes < stats.m_uBudget) stats.m_uTotalSpare += stats.m_uBudget - uBytes;
    CRntString sId;
    props.GetString(IdKey(), sId, false);
    LOG_INFO("blackboard", "[%s]", sId.CStr());
    for (const CRntString& sName : names) {
        CRntString sText;
        PropsGetValueText(props, sName, sText);
        LOG_INFO("blackboard", "  %s = %s", sName.CStr(), sText.CStr());
    }
}
