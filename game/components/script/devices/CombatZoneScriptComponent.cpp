// CCombatZoneScriptComponent: the zone's walls and limits.
#include "game/components/script/devices/CombatZoneScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/scenario/ScenarioPoly.h"

using namespace device_script;

// Gives scripts control of a combat zone's walls and attacker limits. CallMethod finds the handler
// in a static row table and falls back to the base class for names the table does not answer. Wall
// handlers loop over the zone's walls, while limit handlers write by index through SetLimit or
// clear the lot through ResetLimits. They all get the zone from the weak reference bound in
// BindSiblings and do nothing without it.
DEFINE_TYPE(CCombatZoneScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CCombatZoneScriptComponent>;

// Every wall on or off, its kind kept.
int SetCollisionEnabled(CCombatZoneScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCombatZoneComponent* pZone = script.GetCombatZone();
    uint8_t uOn = 0;
    if (pZone == nullptr || args.m_values.ReadFormatFromStart("b", &uOn) == 0) return 0;
    // Works on the walls directly and leaves the zone's own SetCollisionEnabled uncalled, despite
    // the shared name.
    for (CScenarioPoly* pWall : pZone->GetWalls()) pWall->SetEnabled(uOn != 0);
    return 0;
}

// Every wall on, blocking the player and the AI or the AI only.
int SetCollisionForPlayer(CCombatZoneScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCombatZoneComponent* pZone = script.GetCombatZone();
    uint8_t uPlayer = 0;
    if (pZone == nullptr || args.m_values.ReadFormatFromStart("b", &uPlayer) == 0) return 0;
    // The zone's SetCollisionEnabled receives the player flag here, not an on/off switch for the
    // walls.
    pZone->SetCollisionEnabled(uPlayer != 0);
    // The walls go on whatever the flag says: false still leaves them enabled. Switching them off
    // takes the script method SetCollisionEnabled.
    for (CScenarioPoly* pWall : pZone->GetWalls()) pWall->SetEnabled(true);
    return 0;
}

// The five limits, each cut toward zero.
int Configure(CCombatZoneScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCombatZoneComponent* pZone = script.GetCombatZone();
    // The array and the loop follow E_LIMIT_COUNT, but the format and the pointer list are fixed
    // at five. A sixth limit would need both extended, or it would be set to the 0 from this
    // initialiser.
    float afLimits[CCombatZoneComponent::E_LIMIT_COUNT] = {};
    if (pZone == nullptr || args.m_values.ReadFormatFromStart("fffff", &afLimits[0], &afLimits[1], &afLimits[2],
                                                              &afLimits[3], &afLimits[4]) == 0)
        return 0;
    // Argument order is limit index order. A 3.9 becomes 3 here, where RoundScriptCount would give
    // 4.
    for (int32_t i = 0; i < CCombatZoneComponent::E_LIMIT_COUNT; ++i)
        pZone->SetLimit(i, TruncateScriptNumber(afLimits[i]));
    return 0;
}

// Switches no walls itself; it only asks the zone to reset its limits.
int Reset(CCombatZoneScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CCombatZoneComponent* pZone = script.GetCombatZone()) pZone->ResetLimits();
    return 0;
}

// One limit from an "i" (scripts, whose numbers are "f", never match these rows).
template <int32_t iLimit>
int SetOneLimit(CCombatZoneScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCombatZoneComponent* pZone = script.GetCombatZone();
    int32_t iValue = 0;
    if (pZone == nullptr || args.m_values.ReadFormatFromStart("i", &iValue) == 0) return 0;
    // The index is a template argument, so one body serves five rows and each row still gets a
    // plain function pointer.
    pZone->SetLimit(iLimit, iValue);
    return 0;
}

// As script numbers arrive as "f", scripts set the limits through Configure, all five in one call.
const TRow kRows[] = {
    {"SetCollisionEnabled", "b", SetCollisionEnabled},
    {"Configure", "fffff", Configure},
    {"Reset", "", Reset},
    {"MaxGroundAttackers", "i", SetOneLimit<CCombatZoneComponent::E_LIMIT_GROUND_ATTACKERS>},
    {"MaxAirAttackers", "i", SetOneLimit<CCombatZoneComponent::E_LIMIT_AIR_ATTACKERS>},
    {"MaxMeleeAttackTypes", "i", SetOneLimit<CCombatZoneComponent::E_LIMIT_MELEE_ATTACK_TYPES>},
    {"MaxRangedAttackTypes", "i", SetOneLimit<CCombatZoneComponent::E_LIMIT_RANGED_ATTACK_TYPES>},
    {"MaxAttack", "i", SetOneLimit<CCombatZoneComponent::E_LIMIT_TOTAL_ATTACKS>},
    {"SetCollisionForPlayer", "b", SetCollisionForPlayer},
};

// One table for all instances, made when the first method call needs it.
const TScriptMethodTable<CCombatZoneScriptComponent>& Table() {
    static const TScriptMethodTable<CCombatZoneScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

// Lets go of the weak reference; the zone is not destroyed by it.
CCombatZoneScriptComponent::~CCombatZoneScriptComponent() { m_CombatZone.Reset(); }

bool CCombatZoneScriptComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Bound before the base runs, and its outcome is not reported: without a zone the base's
    // result still stands and the handlers become no-ops.
    Rebind(m_CombatZone, *m_pOwner, "COMBATZONE", CCombatZoneComponent::GetStaticType());
    return CScriptComponent::BindSiblings();
}

// Rebind has already checked the type, which is what allows a static_cast from the general
// reference.
CCombatZoneComponent* CCombatZoneScriptComponent::GetCombatZone() const {
    return static_cast<CCombatZoneComponent*>(m_CombatZone.Get());
}

int CCombatZoneScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // The zone's own rows come first, so they win over base methods of the same name and format.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
