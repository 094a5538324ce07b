// CFactionComponent: the side an entity fights on, the component under
// "FACTION". It holds one faction value (1 Players, 2 Neutral, 4 Enemies) and
// stands, while enabled, in its value's list and in the list of every faction
// of CFactionRegistry, which the attacks walk to find what they may hit.
// No reflected members. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/entity/Component.h"

class CFactionComponent : public CComponent {
    DECLARE_TYPE(CFactionComponent, CComponent)

public:
    // The faction values, a bit set.
    enum EFaction : int32_t {
        E_FACTION_NONE = 0,
        E_FACTION_PLAYERS = 1,
        E_FACTION_NEUTRAL = 2,
        E_FACTION_ENEMIES = 4,
    };

    CFactionComponent() = default;
    // Leaves its faction's list and the list of every faction.
    ~CFactionComponent() override;

    // The component as a faction component, or null.
    static CFactionComponent* From(CComponent* pComponent);
    // The entity's faction component, or null.
    static CFactionComponent* Of(const CEntity* pEntity);
    // The faction bits the component's side attacks: 4 for Players, 1 for Enemies, 0 otherwise (and for null).
    static int32_t GetHostileFactionMask(const CFactionComponent* pFaction);

    // Reads one "s" value, the faction name, and sets it (SetFaction).
    void SetParams(base::file::CRntFile& params) override;
    // Stores the flag; enabled it joins its two lists (once), disabled it leaves them.
    void SetEnabled(bool bEnabled) override;

    // Sets the faction by name ("Players", "Neutral", "Enemies", any letter case) and lists the
    // component; false for an empty or unknown name, or when a faction is already set.
    bool SetFaction(const base::global::CRntString& sName);

    int32_t GetFactionValue() const { return m_iFactionValue; }
    const base::global::CRntString& GetFactionName() const { return m_sFactionName; }

private:
    base::global::CRntString m_sFactionName;
    int32_t m_iFactionValue = E_FACTION_NONE;
};
