// Packages of a blackboard: the sections saved together as one file.
#include "game/core/blackboard/BlackboardPackage.h"

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/mem/AllocTag.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

// Holds a blackboard's package as two hash tables, declared names and sections, and saves the
// sections to one stream as a 4-byte count followed by one property-block record per section in
// table order.
CBlackboard::CPackage::CPackage(CBlackboard* pOwner, const CRntString& sName)
    : m_pOwner(pOwner),
      m_sName(sName),
      m_declaredNames(37, true, base::mem::E_ALLOC_RNTHASH),
      m_sections(37, true, base::mem::E_ALLOC_RNTHASH),
      m_bModified(false) {}

CBlackboard::CPackage::~CPackage() {
    m_sections.Clear();
    m_declaredNames.Clear();
}

bool CBlackboard::CPackage::Save(base::file::CRntFile& stream) {
    uint32_t uCount = static_cast<uint32_t>(m_sections.GetCount());
    bool bOk = stream.WriteBytes(&uCount, 4) == 4;
    for (TSectionTable::SElement* e = m_sections.GetHead(); e != nullptr; e = e->m_pNext) {
        // PropsSave stands left of &&, so a section that fails does not keep the later ones from
        // being written; bOk stays false.
        bOk = PropsSave(*e->m_value->m_pBlock, stream) && bOk;
        e->m_value->m_bModified = false;
    }
    m_bModified = false;
    return bOk;
}

CRntString CBlackboard::CPackage::GetFileName() const {
    // Without an owner the extension is empty; "Quest" with ".SAV" gives "quest.sav".
    CRntString sName = m_sName + (m_pOwner != nullptr ? m_pOwner->m_sFileExtension : CRntString());
    return CRntString::ToLower(sName.CStr());
}
