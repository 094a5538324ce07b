// The AI script component's methods. Each needs its component and does
// nothing without it (no result).
#include <cstring>
#include <string>

#include "base/file/RntFile.h"
#include "base/global/RntList.h"
#include "base/math/FloatToInt.h"
#include "base/math/Vector3D.h"
#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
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

// Implements the script calls that steer an enemy. A typical handler fetches its component from
// the script, reads its arguments from the start of the call's stream and passes them on in a
// single call. A missing component or a read that yields nothing ends it with 0, the number of
// results. Only PlaySpecificTaunt hands a result back to the script. The row table at the end
// binds each script name to its argument letters and handler, and
// CAIScriptComponent::CallOwnMethod dispatches through it once the AI component's hook has
// declined.
int SwitchAI(CAIScriptComponent& script, bool bEnabled) {
    CAIComponent* pAI = script.GetAI();
    if (pAI == nullptr) return 0;  // the class may not give the entity this component
    // The flag is set before the attackers are distributed, so that the distribution runs with the
    // new state in place.
    pAI->SetEnabled(bEnabled);
    // Redistributed even when the flag did not change.
    CTeamManager::GetInstance()->DistributeAttackers();
    return 0;
}

int EnableAI(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return SwitchAI(script, true); }

int DisableAI(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return SwitchAI(script, false); }

// The script gets a bool only when there was a taunt component and a name to try. Otherwise it
// gets no result at all, which is different from false.
int PlaySpecificTaunt(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CTauntComponent* pTaunt = script.GetTaunt();
    // The read is passed no length, so a text argument needs a buffer of the full TText size. The
    // zero fill keeps it a valid empty string until something is read.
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
    // The terminator is handled like a separator, so the last name is stored before the loop ends.
    // "a||b" gives "a" and "b": at the second bar p equals pStart and the empty piece is skipped.
    // Spaces are not trimmed, and a repeated name is added again.
    for (const char* p = acList;; ++p) {
        if (*p != kTauntSeparator && *p != '\0') continue;
        if (p > pStart) names.PushBack(CRntString(std::string(pStart, p).c_str()));
        if (*p == '\0') break;
        pStart = p + 1;
    }
    // A text made only of separators arrives here as an empty list, not as the null that an empty
    // text passes.
    pTaunt->PlayRandomTaunt(&names);
    return 0;
}

int IgnoreAIFor(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    float fSeconds = 0.0f;
    // The duration is forwarded as it was read; zero and negative values are not filtered here.
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("f", &fSeconds) == 0) return 0;
    pAI->IgnoreFor(fSeconds);
    return 0;
}

int IgnoreAI(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    // The letter "b" is read into a byte and not into a bool; any value other than 0 counts as
    // true.
    uint8_t uIgnored = 0;
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("b", &uIgnored) == 0) return 0;
    pAI->SetIgnored(uIgnored != 0);
    return 0;
}

// The named attack of the AI's enemy definition, launched unforced.
int StartAttack(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    CAIAttackComponent* pAttack = script.GetAIAttack();
    TText acName = {};
    if (pAI == nullptr || pAttack == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    const CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition();
    // An AI whose definition was never found has no attacks.
    if (pDefinition == nullptr) return 0;
    // An unknown attack name launches nothing, and the script is not told, since there is no
    // result either way.
    if (CAttackDefinition* pFound = pDefinition->FindAttack(CRntString(acName))) pAttack->LaunchAttack(pFound, false);
    return 0;
}

int EndAttack(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAIAttackComponent* pAttack = script.GetAIAttack()) pAttack->EndAttack();
    return 0;
}

// The go-to requests: target, exact-position flag and speed, then as many texts as the row's
// letters carry (the arrive action, the arrive callback); the others stay empty.
int RequestGoTo(CAIScriptComponent& script, SScriptCallArgs& args, int iTexts) {
    CAIComponent* pAI = script.GetAI();
    base::math::CVector3D vTarget;
    uint8_t uExact = 0;
    float fSpeed = 0.0f;
    TText acAction = {};
    TText acCallback = {};
    if (pAI == nullptr ||
        args.m_values.ReadFormatFromStart("fffbf", &vTarget.x, &vTarget.y, &vTarget.z, &uExact, &fSpeed) == 0)
        return 0;
    // ReadFormat goes on from where the five fixed values ended, so the action has to be read
    // before the callback. A count of 1 matches the letters "fffbfs", a count of 2 "fffbfss".
    if (iTexts >= 1) args.m_values.ReadFormat("s", acAction);
    if (iTexts >= 2) args.m_values.ReadFormat("s", acCallback);
    // The stream holds the exact flag before the speed, while GoTo takes the speed first. A text
    // that was not read is passed as an empty string.
    pAI->GoTo(vTarget, fSpeed, uExact != 0, CRntString(acAction), CRntString(acCallback));
    return 0;
}

int GoTo(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // The count must equal the number of "s" letters at the end of the row: 0 here, 1 and 2 in the
    // next two handlers.
    return RequestGoTo(script, args, 0);
}

int GoToAndAction(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    return RequestGoTo(script, args, 1);
}

int GoToAndActionAndCallback(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    return RequestGoTo(script, args, 2);
}

int EndCrazy(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // The life component is looked up on the owner at each call because the script keeps no
    // reference to it. This method therefore works without an AI component.
    CLifeComponent* pLife = CLifeComponent::Of(script.GetOwner());
    uint8_t uRecover = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uRecover) == 0) return 0;
    pLife->EndCrazy(uRecover != 0, true);
    return 0;
}

int Elevate(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pMovement = script.GetOwner()->GetComponentByName("MOVEMENT");
    // Enemies of other kinds may have a different component under "MOVEMENT", so the type is
    // tested before the cast; for them the call does nothing.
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
    // This does not store a point itself; that is the separate "StorePlayerPosition" call, so the
    // script decides when each of the two happens.
    if (CAISuccubusAttack* pAttack = CAISuccubusAttack::Of(script.GetOwner())) pAttack->AppearAtTeleportPoint();
    return 0;
}

int CancelAttackOrder(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // Goes to the team manager with the owner alone, so it needs neither the AI nor the attack
    // component.
    CTeamManager::GetInstance()->ReleaseAttackSlots(script.GetOwner());
    return 0;
}

int ForceDodge(CAIScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pReaction = script.GetOwner()->GetComponentByName("REACTION");
    // As in Elevate, the type test covers both a missing component and one of another type, and
    // the cast relies on it.
    if (CTypedObject::IsA(pReaction, CAIReactionComponent::GetStaticType()))
        static_cast<CAIReactionComponent*>(pReaction)->Dodge(true, true);
    return 0;
}

int DropSpecificEnergy(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    float fSmall = 0.0f;
    float fBig = 0.0f;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("ff", &fSmall, &fBig) == 0) return 0;
    // Fractions are cut off toward zero, so 2.9 drops 2 and 0.9 drops 0. The script gives the
    // small amount first, then the big one.
    pLife->DropEnergy(base::math::TruncToInt32(fSmall), base::math::TruncToInt32(fBig), kDropNode);
    return 0;
}

int ResetFromEnemyDefinition(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(script.GetOwner());
    uint8_t uWithCrazy = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uWithCrazy) == 0) return 0;
    // The byte only selects the crazy part; the enemy life is initialised from its definition
    // whichever value the script passes.
    pLife->InitFromDefinition(uWithCrazy != 0);
    return 0;
}

int AddForbidenAttack(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    TText acName = {};
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    // The name is passed on without a lookup in the enemy definition, unlike in StartAttack, so a
    // misspelt one goes unnoticed here.
    pAI->AddForbidenAttack(CRntString(acName));
    return 0;
}

int RemoveForbidenAttack(CAIScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAIComponent* pAI = script.GetAI();
    TText acName = {};
    if (pAI == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    // Takes the name in the same form as AddForbidenAttack, so a script should pass the same text
    // to both.
    pAI->RemoveForbidenAttack(CRntString(acName));
    return 0;
}

// The names are what scripts call, so changing a spelling, "Forbiden" included, breaks the scripts
// that use it. The letters must list the arguments in the order the handler reads them: "ff" for
// the two floats of "DropSpecificEnergy".
const TRow kRows[] = {
    {"EnableAI", "", EnableAI},
    {"DisableAI", "", DisableAI},
    {"PlaySpecificTaunt", "s", PlaySpecificTaunt},
    {"PlayRandomTaunt", "s", PlayRandomTaunt},
    {"StartAttack", "s", StartAttack},
    {"IgnoreAIFor", "f", IgnoreAIFor},
    {"IgnoreAI", "b", IgnoreAI},
    {"GoTo", "fffbf", GoTo},
    {"GoToAndAction", "fffbfs", GoToAndAction},
    {"GoToAndActionAndCallback", "fffbfss", GoToAndActionAndCallback},
    {"EndAttack", "", EndAttack},
    {"EndCrazy", "b", EndCrazy},
    {"AppearNearPlayer", "", AppearNearPlayer},
    {"StorePlayerPosition", "", StorePlayerPosition},
    {"Elevate", "", Elevate},
    {"CancelAttackOrder", "", CancelAttackOrder},
    {"ForceDodge", "", ForceDodge},
    {"DropSpecificEnergy", "ff", DropSpecificEnergy},
    {"ResetFromEnemyDefinition", "b", ResetFromEnemyDefinition},
    {"AddForbidenAttack", "s", AddForbidenAttack},
    {"RemoveForbidenAttack", "s", RemoveForbidenAttack},
};

}  // namespace

const TScriptMethodTable<CAIScriptComponent>& GetAIScriptMethodTable() {
    // Built on the first call and shared by all AI script components from then on. The count comes
    // from the size of the array, so a new row needs no other edit.
    static const TScriptMethodTable<CAIScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}
