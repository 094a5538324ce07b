// Binding values from the game blackboard.
#include "gui/core/BlackboardBindingSource.h"

#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "gui/core/Binding.h"
#include "gui/core/BindingValue.h"

using base::global::CRntString;

namespace GUI {

namespace {

// The game blackboard's section (made when missing), or null without a game manager.
CBlackboard::CSection* FindSection(const CRntString& sName) {
    // Tools and tests may run the GUI without a game manager.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetGameBlackboard().GetSection(sName) : nullptr;
}

}  // namespace

bool CBlackboardBindingSource::Init(CBinding* pBinding, const char* pszSpec) {
    CBindingSource::Init(pBinding, pszSpec);
    if (pBinding->GetValueLetter() != 's') return false;
    base::global::CRntVector<CRntString> parts;
    SplitBindingSpec(pszSpec, "->", parts);
    if (parts.GetCount() != 2) return false;
    m_sSection = parts[0];
    m_sProperty = parts[1];
    FindSection(m_sSection);
    m_bAccepted = true;
    return true;
}

bool CBlackboardBindingSource::Poll() {
    if (!m_bAccepted) return false;
    CBlackboard::CSection* pSection = FindSection(m_sSection);
    CProps* pProps = pSection != nullptr ? pSection->GetProps() : nullptr;
    if (pProps == nullptr || !pProps->HasValue(m_sProperty)) return false;
    CRntString sText("");
    if (pProps->GetType(m_sProperty) != 's' || !pProps->GetString(m_sProperty, sText, false)) sText = "";
    base::file::CRntFile stream;
    stream.WriteFormatUnchecked("s", sText.CStr());
    return StoreIfNew(stream);
}

}  // namespace GUI
