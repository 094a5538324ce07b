// CFactionComponent: the faction by name and the component's place in the faction lists.
#include "game/components/combat/attack/FactionComponent.h"

#include "base/file/RntFile.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/core/entity/Entity.h"

using base::file::CRntFile;
using base::global::CRntString;

// Ties an entity's side to the registry lists that attacks search. The parameters name the side,
// SetFaction turns that name into a bit value through a small table and puts the component in two
// lists, its own faction's and the one for all factions. SetEnabled and the destructor then keep
// those two entries in step with the component. The value is set once and never changes
// afterwards, so it can serve as the list index for every later removal.
DEFINE_TYPE(CFactionComponent) {}

namespace {

struct SFactionName {
    const char* m_pName;
    int32_t m_iValue;
};
constexpr SFactionName kFactionNames[] = {
    {"Players", CFactionComponent::E_FACTION_PLAYERS},
    {"Neutral", CFactionComponent::E_FACTION_NEUTRAL},
    {"Enemies", CFactionComponent::E_FACTION_ENEMIES},
};

// Zero means no faction was set yet and has no list, so it is excluded along with values past the
// last list.
bool IsListed(int32_t iValue) { return iValue > 0 && iValue < CFactionRegistry::kListCount; }

}  // namespace

CFactionComponent::~CFactionComponent() {
    // The lists may be gone already at shut-down.
    if (CFactionRegistry* pRegistry = CFactionRegistry::GetInstancePtr()) {
        // With no faction set the value is 0, which Remove ignores, as it does a component that
        // SetEnabled(false) took out earlier.
        pRegistry->Remove(m_iFactionValue, this);
        pRegistry->Remove(CFactionRegistry::kAllFactions, this);
    }
}

CFactionComponent* CFactionComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CFactionComponent*>(pComponent) : nullptr;
}

CFactionComponent* CFactionComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_FACTION)) : nullptr;
}

int32_t CFactionComponent::GetHostileFactionMask(const CFactionComponent* pFaction) {
    if (pFaction == nullptr) return E_FACTION_NONE;  // the class may not give the entity this component
    switch (pFaction->m_iFactionValue) {
        case E_FACTION_PLAYERS: return E_FACTION_ENEMIES;
        case E_FACTION_ENEMIES: return E_FACTION_PLAYERS;
        default: return E_FACTION_NONE;
    }
}

void CFactionComponent::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    // Empty parameters leave the faction at E_FACTION_NONE, so a later SetFaction call can still
    // choose it.
    if (params.GetCursor() >= params.GetSize()) return;
    char acName[CRntFile::kTextFieldSize] = {};
    params.ReadString(acName);
    SetFaction(CRntString(acName));
}

void CFactionComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    // Without a faction only the base class's flag changes; the component enters its lists when
    // SetFaction finds a value.
    if (!IsListed(m_iFactionValue)) return;
    CFactionRegistry& registry = *CFactionRegistry::GetInstance();
    if (bEnabled) {
        registry.Add(m_iFactionValue, this);
        registry.Add(CFactionRegistry::kAllFactions, this);
    } else {
        registry.Remove(m_iFactionValue, this);
        registry.Remove(CFactionRegistry::kAllFactions, this);
    }
}

bool CFactionComponent::SetFaction(const CRntString& sName) {
    // A second call is refused because nothing here takes the component out of its old list, and
    // the destructor would look only in the new one.
    if (m_iFactionValue != E_FACTION_NONE || sName.IsEmpty()) return false;
    for (const SFactionName& entry : kFactionNames) {
        if (!(sName == entry.m_pName)) continue;
        m_iFactionValue = entry.m_iValue;
        m_sFactionName = sName;
        CFactionRegistry& registry = *CFactionRegistry::GetInstance();
        registry.Add(m_iFactionValue, this);
        registry.Add(CFactionRegistry::kAllFactions, this);
        return true;
    }
    return false;
}
