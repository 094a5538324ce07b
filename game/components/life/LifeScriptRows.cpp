// The life's script methods and properties: "IsDead" for every scripted
// entity, the walking entities' kill, ignore and damage methods with the
// properties "CurrentLifeLocked" and "IsOnImpact", and the enemy life's crazy
// methods with the property "CanDropEnergy". Registered by StartLife.
#include "game/components/life/LifeScriptRows.h"

#include <cstring>

#include "base/file/RntFile.h"
#include "base/math/FloatToInt.h"
#include "game/components/life/CharacterLifeComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/FakeSuccubusLife.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethods.h"
#include "game/components/script/WalkingEntityScriptComponent.h"
#include "game/components/script/WalkingEntityScriptMethods.h"
#include "game/components/script/WalkingEntityScriptProperties.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/flow/cutscene/CutscenePlayer.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

using CWalking = CWalkingEntityScriptComponent;

// An entity without a life component (a prop, a trigger) answers none of these rows.
CLifeComponent* LifeOf(CScriptComponent& script) { return CLifeComponent::Of(script.GetOwner()); }

// The cast is made only after the type test, so a life of another kind gives null and the calling
// row does nothing.
CCharacterLifeComponent* CharacterLifeOf(CScriptComponent& script) {
    CLifeComponent* pLife = LifeOf(script);
    return CTypedObject::IsA(pLife, CCharacterLifeComponent::GetStaticType())
               ? static_cast<CCharacterLifeComponent*>(pLife)
               : nullptr;
}

// Without a life component no result is pushed, so the script gets no value at all rather than
// false.
int IsDead(CScriptComponent& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CLifeComponent* pLife = LifeOf(script)) results.PushBool(pLife->IsDead());
    return results.GetCount();
}

// Takes the name of the entity at which the character comes back and leaves both the death and the
// revival to KillAndReviveAt.
int DeadAndTeleport(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CCharacterLifeComponent* pLife = CharacterLifeOf(script);
    char acName[CRntFile::kTextFieldSize] = {};
    // The receiver is tested first, so arguments are read only for a character life. A read of 0
    // means the name is missing, and the call then changes nothing.
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return results.GetCount();
    pLife->KillAndReviveAt(IEntityRegistry::Get().FindEntity(CRntString(acName)), true);
    return results.GetCount();
}

// The script's flag decides whether the death animation plays; the player is never credited with
// this death.
int ForceDead(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CCharacterLifeComponent* pLife = CharacterLifeOf(script);
    // Read into a byte and compared with 0 below, since the format reader writes through the
    // address and any nonzero byte has to count as true.
    uint8_t uFlag = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return results.GetCount();
    pLife->Kill(uFlag != 0, false);
    return results.GetCount();
}

// One body serves both ignore times. The setter is a template argument, so each instance is a
// plain function that fits a table row. The time is replaced, not added: 5 seconds followed by a
// call with 2 leaves 2, which CLifeComponent::Update then counts down.
template <void (CLifeComponent::*Setter)(float)>
int SetTime(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CLifeComponent* pLife = LifeOf(script);
    float fSeconds = 0.0f;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("f", &fSeconds) == 0) return results.GetCount();
    (pLife->*Setter)(fSeconds);
    return results.GetCount();
}

// The reaction kind of a script number: rounded, 0 outside 0..2.
int32_t ReactionKind(float fValue) {
    // Adding 0.5 before truncating rounds to the nearest kind: 1.6 becomes 2.1 and gives 2, while
    // 2.5 becomes 3.0, is out of range and gives 0. A slightly negative -0.7 becomes -0.2 and
    // truncates to 0.
    const int32_t iKind = base::math::TruncToInt32(fValue + 0.5f);
    return iKind >= 0 && iKind <= 2 ? iKind : 0;
}

// Builds a hit record from the script's numbers and sends it through the virtual ReceiveHit, so
// the kind of life that is hit applies its own rules for taking it. The result of the hit is not
// passed back to the script.
int MakeDamage(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CLifeComponent* pLife = LifeOf(script);
    float fAmount = 0.0f;
    float fReaction = 0.0f;
    // Holds the place of the format's third field; without it the attacker's name and the last
    // float would be read from the wrong position.
    uint8_t uUnused = 0;
    char acAttacker[CRntFile::kTextFieldSize] = {};
    float fMagicOnBlocked = -1.0f;
    if (pLife == nullptr ||
        args.m_values.ReadFormatFromStart("ffbsf", &fAmount, &fReaction, &uUnused, acAttacker, &fMagicOnBlocked) == 0)
        return results.GetCount();
    // Lives only for the ReceiveHit call. Fields not set below keep their defaults, among them
    // damage type 0, no animations and a magic multiplier of 1.
    CLifeComponent::SDamageInfo info;
    info.m_fDamage = fAmount;
    info.m_iStrength = ReactionKind(fReaction);
    // An empty name means no attacker, which the record treats as a hit by the environment; the
    // registry is then not searched.
    info.m_pAttacker = acAttacker[0] != '\0' ? IEntityRegistry::Get().FindEntity(CRntString(acAttacker)) : nullptr;
    info.m_fMagicOnBlocked = fMagicOnBlocked;
    info.m_bUnbreakable = true;
    info.m_bNoDamage = true;
    pLife->ReceiveHit(info);
    return results.GetCount();
}

// An entity whose life is no enemy life (the player, a prop) answers none of the enemy rows.
CEnemyLifeComponent* EnemyLifeOf(CScriptComponent& script) { return CEnemyLifeComponent::Of(script.GetOwner()); }

// The text lies in a local buffer that ends with this call, so SetCrazyCondition must not keep the
// pointer.
int SetExtraCrazyCondition(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEnemyLifeComponent* pLife = EnemyLifeOf(script);
    char acText[CRntFile::kTextFieldSize] = {};
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("s", acText) == 0) return results.GetCount();
    pLife->SetCrazyCondition(acText);
    return results.GetCount();
}

// Works through the flag that says crazy parameters were given, so a later call replaces what an
// earlier one set.
int SetCanGoCrazy(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEnemyLifeComponent* pLife = EnemyLifeOf(script);
    uint8_t uFlag = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return results.GetCount();
    pLife->SetCrazyParamsGiven(uFlag != 0);
    return results.GetCount();
}

// The three values come in the order seconds, animation, no heal, which is also the order GoCrazy
// takes them in.
int ForceCrazyFor(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CEnemyLifeComponent* pLife = EnemyLifeOf(script);
    float fSeconds = 0.0f;
    uint8_t uAnimation = 0;
    uint8_t uNoHeal = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("fbb", &fSeconds, &uAnimation, &uNoHeal) == 0)
        return results.GetCount();
    pLife->GoCrazy(fSeconds, uAnimation != 0, uNoHeal != 0);
    return results.GetCount();
}

// From gives null for a life that is not the player's, so the row has no effect on other walking
// entities although it is registered for them too.
int SetDeadIsControlledByScenario(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CPlayerLifeComponent* pLife = CPlayerLifeComponent::From(LifeOf(script));
    uint8_t uFlag = 0;
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return results.GetCount();
    pLife->SetDeadIsControlledByScenario(uFlag != 0);
    return results.GetCount();
}

// The value and the flag are read and not used: the revival only raises its events.
int Revive(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CPlayerLifeComponent* pLife = CPlayerLifeComponent::From(LifeOf(script));
    float fValue = 0.0f;
    uint8_t uFlag = 0;
    if (pLife == nullptr) return results.GetCount();  // the class may not give the entity this component
    // The result is not tested, unlike in the other rows: with no arguments the values stay 0 and
    // false and the revival still runs.
    args.m_values.ReadFormatFromStart("fb", &fValue, &uFlag);
    pLife->Revive(fValue, uFlag != 0);
    return results.GetCount();
}

// Kills with the death animation and without credit to the player, but not while hits are ignored
// or a cutscene plays. After the player's Kill a second call ends here, because that Kill turns
// the ignoring of hits on.
int SweetDeath(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    CCharacterLifeComponent* pLife = CharacterLifeOf(script);
    // May be null; a missing cutscene player counts as no cutscene playing.
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    if (pLife == nullptr || pLife->AreHitsIgnored() || (pCutscenes != nullptr && pCutscenes->IsPlaying()))
        return results.GetCount();
    pLife->Kill(true, false);
    return results.GetCount();
}

// The shield rows are registered for all walking entities, so this type test is what limits them
// to one kind of life.
CFakeSuccubusLife* FakeSuccubusLifeOf(CScriptComponent& script) {
    CLifeComponent* pLife = LifeOf(script);
    return CTypedObject::IsA(pLife, CFakeSuccubusLife::GetStaticType()) ? static_cast<CFakeSuccubusLife*>(pLife)
                                                                        : nullptr;
}

// The float is read and not used.
int GenerateFakeShield(CWalking& script, SScriptCallArgs& args, CScriptMethodResults& results) {
    CFakeSuccubusLife* pLife = FakeSuccubusLifeOf(script);
    uint8_t uAppear = 0;
    float fUnused = 0.0f;
    // The float has to stay in the format, since it is part of the argument list the row declares.
    if (pLife == nullptr || args.m_values.ReadFormatFromStart("bf", &uAppear, &fUnused) == 0) return results.GetCount();
    pLife->GenerateFakeShield(uAppear != 0);
    return results.GetCount();
}

int DestroyFakeShield(CWalking& script, SScriptCallArgs&, CScriptMethodResults& results) {
    if (CFakeSuccubusLife* pLife = FakeSuccubusLifeOf(script)) pLife->DestroyFakeShield();
    return results.GetCount();
}

// Kept apart from the walking rows because its function takes the base script component, which
// lets every scripted entity answer it. A null format stands for a method without arguments.
const SScriptMethodRow kScriptRows[] = {
    {"IsDead", nullptr, &IsDead},
};

// Each row gives the script name, the argument format and the function. The format must equal the
// one the function passes to ReadFormatFromStart, so change both together: "ffbsf" here and in
// MakeDamage, for example.
const SWalkingEntityScriptMethodRow kWalkingRows[] = {
    {"DeadAndTeleport", "s", &DeadAndTeleport},
    {"ForceDead", "b", &ForceDead},
    {"IgnoreReactionFor", "f", &SetTime<&CLifeComponent::SetIgnoreReactionTime>},
    {"IgnoreDamageFor", "f", &SetTime<&CLifeComponent::SetIgnoreDamageTime>},
    {"MakeDamage", "ffbsf", &MakeDamage},
    {"SetExpressionParserExtraCrazyCondition", "s", &SetExtraCrazyCondition},
    {"SetCanGoCrazy", "b", &SetCanGoCrazy},
    {"ForceCrazyFor", "fbb", &ForceCrazyFor},
    {"SetDeadIsControlledByScenario", "b", &SetDeadIsControlledByScenario},
    {"Revive", "fb", &Revive},
    {"SweetDeath", nullptr, &SweetDeath},
    {"GenerateFakeShield", "bf", &GenerateFakeShield},
    {"DestroyFakeShield", nullptr, &DestroyFakeShield},
};

// The value goes both ways: on a set it comes in with the new state, on a get it is filled with
// the current one. False tells the caller that the entity has no such property, and the value is
// then left as it was.
bool CurrentLifeLocked(CWalking& script, bool& bValue, bool bSet) {
    CLifeComponent* pLife = LifeOf(script);
    if (pLife == nullptr) return false;  // the class may not give the entity this component
    if (bSet) {
        pLife->SetKeepLife(bValue);
    } else {
        bValue = pLife->IsKeepLife();
    }
    return true;
}

// Can only be read: a set is turned down with false, because the answer is worked out from the
// current action and there is no field to write.
bool IsOnImpact(CWalking& script, bool& bValue, bool bSet) {
    CLifeComponent* pLife = LifeOf(script);
    if (pLife == nullptr || bSet) return false;
    bValue = pLife->IsInImpactAnimation();
    return true;
}

// Needs an enemy life, so for the player both the get and the set give false.
bool CanDropEnergy(CWalking& script, bool& bValue, bool bSet) {
    CEnemyLifeComponent* pLife = EnemyLifeOf(script);
    if (pLife == nullptr) return false;  // the class may not give the entity this component
    if (bSet) {
        pLife->SetEnergyDropsAllowed(bValue);
    } else {
        bValue = pLife->GetEnergyDropsAllowed();
    }
    return true;
}

// One function per property handles get and set, so a row needs just the name and that function.
const SWalkingEntityBoolPropertyRow kBoolRows[] = {
    {"CurrentLifeLocked", &CurrentLifeLocked},
    {"CanDropEnergy", &CanDropEnergy},
    {"IsOnImpact", &IsOnImpact},
};

}  // namespace

// The tables are static and are handed over whole, so a new row needs only an entry in its table.
void RegisterLifeScriptRows() {
    RegisterScriptMethodRows(kScriptRows);
    RegisterWalkingEntityScriptMethodRows(kWalkingRows);
    RegisterWalkingEntityScriptPropertyRows(kBoolRows);
}

// Takes back the same three tables; a table added to the registration has to be added here too, or
// its rows would stay registered after StopLife.
void UnregisterLifeScriptRows() {
    UnregisterScriptMethodRows(kScriptRows);
    UnregisterWalkingEntityScriptMethodRows(kWalkingRows);
    UnregisterWalkingEntityScriptPropertyRows(kBoolRows);
}
