// The AI script component's methods. Each needs its component and does
// nothing without it (no result).
#include <cstring>
#include <string>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/life/captions/TauntComponent.h"
#include "game/components/life/reactions/AIReactionComponent.h"
#include "game/components/movement/enemies/SuccubusMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/world/teams/TeamManager.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

using TText = char[CRntFile::kTextFieldSize];
using TRow = TScriptMethodRow<CAIScriptComponent>;

// Separates the taunt names of "PlayRandomTaunt".
constexpr char kTauntSeparator = '|';
// The damage channel of "DropSpecificEnergy".
constexpr const char* kDropNode = "DC_Root";

int SwitchAI(CAIScriptComponent& script, bool bEnabled) {
    CAIComponent* pAI = script.GetAI();
    if (pAI == nullptr) return 0;
    pAI->SetEnabled(bEnabled);
    // Redistributed even when the flag did not change.
    CTeamManager::GetInstance()->DistributeAttackers();
    return 0;
}

int EnableAI(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return SwitchAI(script, true); }

int DisableAI(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return SwitchAI(script, false); }

int PlaySpecificTaunt(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CTauntComponent* pTaunt = script.GetTaunt();
    TText acName = {};
    if (pTaunt == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    results.PushBool(pTaunt->PlayTauntByName(CRntString(acName)));
    return results.GetCount();
}

int PlayRandomTaunt(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTauntComponent* pTaunt = script.GetTaunt();
    TText acList = {};
    if (pTaunt == nullptr || args.m_values.ReadFormatFromStart("s", acList) == 0) return 0;
    // An empty text lets the taunt component pick among all its taunts.
    if (acList[0] == '\0') {
        pTaunt->PlayRandomTaunt(nullptr);
        return 0;
    }
    CTauntComponent::TNames names;
    const char* pStart = acList;
    for (const char* p = acList;; ++p) {
        if (*p != kTauntSeparator && *p != '\0') continue;
        if (p > pStart) names.PushBack(CRntString(std::string(pStart, p).c_str()));
        if (*p == '\0') break;
        pStart = p + 1;
    }
    pTaunt->PlayRandomTaunt(&names);
    return 0;
}

int IgnoreAIFor(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    float fSeconds = 0.0f;
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("f", &fSeconds) == 0) return 0;
    pAI->IgnoreFor(fSeconds);
    return 0;
}

int EndCrazy(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CLifeComponent* pLife = CLifeComponent::Of(script.GetOwner());
    uint8_t uRecover = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uRecover) == 0) return 0;
    pLife->EndCrazy(uRecover != 0, true);
    return 0;
}

int Elevate(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pMovement = script.GetOwner()->GetComponentByName("MOVEMENT");
    if (CTypedObject::IsA(pMovement, CSuccubusMovement::GetStaticType()))
        static_cast<CSuccubusMovement*>(pMovement)->Elevate();
    return 0;
}

// The succubus's teleport: only when the attack is a succubus attack.
int StorePlayerPosition(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = CAISuccubusAttack::Of(script.GetOwner())) pAttack->StoreTeleportPoint();
    return 0;
}

int AppearNearPlayer(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = CAISuccubusAttack::Of(script.GetOwner())) pAttack->AppearAtTeleportPoint();
    return 0;
}

int CancelAttackOrder(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CTeamManager::GetInstance()->ReleaseAttackSlots(script.GetOwner());
    return 0;
}

int ForceDodge(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pReaction = script.GetOwner()->GetComponentByName("REACTION");
    if (CTypedObject::IsA(pReaction, CAIReactionComponent::GetStaticType()))
        static_cast<CAIReactionComponent*>(pReaction)->Dodge(true, true);
    return 0;
}

int DropSpecificEnergy(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    float fSmall = 0.0f;
    float fBig = 0.0f;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("ff", &fSmall, &fBig) == 0) return 0;
    pLife->DropEnergy(static_cast<int32_t>(fSmall), static_cast<int32_t>(fBig), kDropNode);
    return 0;
}

int ResetFromEnemyDefinition(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    uint8_t uWithCrazy = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uWithCrazy) == 0) return 0;
    pLife->InitFromDefinition(uWithCrazy != 0);
    return 0;
}

int AddForbidenAttack(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    TText acName = {};
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    pAI->AddForbidenAttack(CRntString(acName));
    return 0;
}

int RemoveForbidenAttack(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    TText acName = {};
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    pAI->RemoveForbidenAttack(CRntString(acName));
    return 0;
}

const TRow kRows[] = {
    {"EnableAI", "", EnableAI},
    {"DisableAI", "", DisableAI},
    {"PlaySpecificTaunt", "s", PlaySpecificTaunt},
    {"PlayRandomTaunt", "s", PlayRandomTaunt},
    {"IgnoreAIFor", "f", IgnoreAIFor},
    {"EndCrazy", "b", EndCrazy},
    {"Elevate", "", Elevate},
    {"AppearNearPlayer", "", AppearNearPlayer},
    {"StorePlayerPosition", "", StorePlayerPosition},
    {"CancelAttackOrder", "", CancelAttackOrder},
    {"ForceDodge", "", ForceDodge},
    {"DropSpecificEnergy", "ff", DropSpecificEnergy},
    {"ResetFromEnemyDefinition", "b", ResetFromEnemyDefinition},
    {"AddForbidenAttack", "s", AddForbidenAttack},
    {"RemoveForbidenAttack", "s", RemoveForbidenAttack},
};

}  // namespace

const TScriptMethodTable<CAIScriptComponent>& GetAIScriptMethodTable() {
    static const TScriptMethodTable<CAIScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}
