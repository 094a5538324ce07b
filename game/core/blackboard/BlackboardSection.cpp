// Sections of a blackboard: compare-before-write setters over a property block.
#include "game/core/blackboard/BlackboardSection.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/PropsRecord.h"
#include "game/core/types/Props.h"

using base::global::CRntString;
using base::mem::E_ALLOC_BLACKBOARD;

namespace {

CProps* NewBlock() { return base::mem::New<CProps>(E_ALLOC_BLACKBOARD, E_ALLOC_BLACKBOARD, E_ALLOC_BLACKBOARD); }

// Whether the name may take a value of the letter: absent, or present with that letter.
bool Accepts(CProps& props, const CRntString& sName, char cLetter) {
    char cPresent = PropsGetLetter(props, sName);
    if (cPresent == 0 || cPresent == cLetter) return true;
    LOG_WARN("blackboard", "value '%s' holds '%c', not '%c'", sName.CStr(), cPresent, cLetter);
    return false;
}

}  // namespace

CBlackboard::CSection::CSection() : m_pPackage(nullptr), m_pBlock(NewBlock()), m_bModified(false) {}

CBlackboard::CSection::CSection(const CSection& other)
    : m_pPackage(nullptr), m_pBlock(NewBlock()), m_bModified(other.m_bModified) {
    if (m_pBlock != nullptr && other.m_pBlock != nullptr && !PropsCopy(*m_pBlock, *other.m_pBlock)) {
        base::mem::Delete(m_pBlock);
        m_pBlock = nullptr;
    }
}

CBlackboard::CSection::~CSection() { base::mem::Delete(m_pBlock); }

bool CBlackboard::CSection::Load(base::file::CRntFile& stream) {
    return m_pBlock != nullptr && PropsLoad(*m_pBlock, stream, true);
}

void CBlackboard::CSection::MarkModified() {
    m_bModified = true;
    if (m_pPackage != nullptr) m_pPackage->m_bModified = true;
}

bool CBlackboard::CSection::GetBool(const CRntString& sName, bool& bOut) {
    return m_pBlock != nullptr && m_pBlock->GetBool(sName, bOut, false);
}

bool CBlackboard::CSection::GetInt(const CRntString& sName, int32_t& iOut) {
    return m_pBlock != nullptr && m_pBlock->GetInt(sName, iOut, false);
}

bool CBlackboard::CSection::GetFloat(const CRntString& sName, float& fOut) {
    return m_pBlock != nullptr && m_pBlock->GetFloat(sName, fOut, false);
}

bool CBlackboard::CSection::GetString(const CRntString& sName, CRntString& sOut) {
    return m_pBlock != nullptr && m_pBlock->GetString(sName, sOut, false);
}

bool CBlackboard::CSection::GetCustom(const CRntString& sName, SCustomData& out) {
    return m_pBlock != nullptr && PropsGetCustom(*m_pBlock, sName, out);
}

void CBlackboard::CSection::SetBool(const CRntString& sName, bool bValue) {
    if (m_pBlock == nullptr || !Accepts(*m_pBlock, sName, 'b')) return;
    bool bStored = false;
    if (m_pBlock->GetBool(sName, bStored, false) && bStored == bValue) return;
    m_pBlock->SetBool(sName, bValue);
    MarkModified();
}

void CBlackboard::CSection::SetInt(const CRntString& sName, int32_t iValue) {
    if (m_pBlock == nullptr || !Accepts(*m_pBlock, sName, 'i')) return;
    int32_t iStored = 0;
    if (m_pBlock->GetInt(sName, iStored, false) && iStored == iValue) return;
    m_pBlock->SetInt(sName, iValue);
    MarkModified();
}

void CBlackboard::CSection::SetFloat(const CRntString& sName, float fValue) {
    if (m_pBlock == nullptr || !Accepts(*m_pBlock, sName, 'f')) return;
    float fStored = 0.0f;
    if (m_pBlock->GetFloat(sName, fStored, false)) {
        // The same bits are no change (a stored NaN or infinity included); a NaN
        // difference is a change, so a damaged value can be written over.
        if (std::memcmp(&fStored, &fValue, sizeof(float)) == 0) return;
        float fDifference = fValue - fStored;
        if (std::fabs(fDifference) <= FLT_EPSILON) return;
    }
    m_pBlock->SetFloat(sName, fValue);
    MarkModified();
}

void CBlackboard::CSection::SetString(const CRntString& sName, const CRntString& sValue) {
    if (m_pBlock == nullptr || !Accepts(*m_pBlock, sName, 's')) return;
    // The block keeps 127 characters: a longer text is compared as it would be stored,
    // so writing the same long text again changes nothing. Texts compare exactly (a
    // change of letter case is a change).
    constexpr int32_t kKept = static_cast<int32_t>(CProps::kStringSlot) - 1;
    const CRntString sKept = sValue.GetLength() > kKept ? sValue.SubString(0, kKept) : sValue;
    CRntString sStored;
    if (m_pBlock->GetString(sName, sStored, false) && std::strcmp(sStored.CStr(), sKept.CStr()) == 0) return;
    m_pBlock->SetString(sName, sKept.CStr());
    MarkModified();
}

void CBlackboard::CSection::SetString(const CRntString& sName, const char* pszValue) {
    SetString(sName, CRntString(pszValue != nullptr ? pszValue : ""));
}

void CBlackboard::CSection::SetCustom(const CRntString& sName, SCustomData data) {
    if (m_pBlock != nullptr && PropsSetCustom(*m_pBlock, sName, data)) MarkModified();
    data.Release();
}
