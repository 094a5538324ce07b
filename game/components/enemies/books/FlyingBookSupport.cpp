// flying_book: the flying books' shared steps.
#include "game/components/enemies/books/FlyingBookSupport.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/IEffect.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/effects/RagdollEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Color.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

namespace flying_book {

namespace {

// The text occurs in the name, letter case ignored.
bool ContainsNoCase(const char* pName, const char* pText) {
    const size_t uText = std::strlen(pText);
    // Compares the text at each position of the name, so "My_FlyingBook" matches "flyingbook" from
    // its fourth character. An empty name never matches.
    for (const char* p = pName; *p != '\0'; ++p) {
        if (strncasecmp(p, pText, uText) == 0) return true;
    }
    return false;
}

// A book is known by its character class name alone; an entity without a class name counts as no
// book.
bool IsBook(const CEntity& entity) {
    const CRntString* pClass = entity.GetCharClassName();
    return pClass != nullptr && ContainsNoCase(pClass->CStr(), "flyingbook");
}

// Zero stays zero, which DodgeWalls uses to tell a book that is not moving along x.
float Sign(float f) { return f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f); }

// The variant books' invocation: its spacing and enemy limit, the aim, show and end times.
constexpr float kVariantInvokeSpacing = 5.0f;
// TryVariantInvoke reads this limit and the spacing above, not the constants of the same values in
// the protective chase state's header, so change both together.
constexpr int32_t kVariantMaxEnemies = 5;
constexpr float kVariantAimTime = 0.25f;
// Must stay below kVariantInvokeTime, or an invocation could end with its enemy still hidden.
constexpr float kVariantShowTime = 1.0f;
constexpr float kVariantInvokeTime = 2.0f;
// The effect kinds a glow may be: particle system or ragdoll.
constexpr int kParticleKind = engine::items::effect::CParticleSystemEffect::kKind;
constexpr int kRagdollKind = engine::items::effect::CRagdollEffect::kKind;
constexpr const char* kInvokeGlow = "invokebook";
constexpr SColour kInvokeColour{0.7f, 0.2f, 0.7f, 1.0f};

}  // namespace

// Overwrites three fields of the definition, so it has to run after the base class's defaults.
void ApplyBookDefaults(CEnemyDefinition& definition, const char* szChaseClass) {
    definition.m_fTimeToChangeDirection = 0.0f;
    definition.m_sChaseStateClass = szChaseClass;
    definition.m_bCanAttackByAir = true;
}

void BuildBookPreset(CEnemyDefinition& definition) {
    CEnemyPreset* pPreset = CEnemyDefinition::CreateEnemyPreset(CEnemyPreset::GetStaticType());
    PROJECT_GUARD(pPreset != nullptr, "ai");  // no memory
    pPreset->m_fReactProbability = 1.0f;
    pPreset->m_fBlockProbability = 1.0f;
    pPreset->m_fDodgeProbability = 0.0f;
    // The definition takes the preset over only when the adding succeeds; otherwise it is still
    // ours to delete.
    if (!definition.AddPreset(pPreset)) base::mem::Delete(pPreset);  // no memory
}

// Walks the team members and keeps the one closest to the target, not to the book. Null means no
// target or nobody suitable.
CEntity* ChooseAlly(const CEntity& book, const CEntity* pTarget, bool bNeedsUnprotectedLife) {
    if (pTarget == nullptr) return nullptr;  // no target at the moment
    CEntity* pBest = nullptr;
    float fBest = kNoAllyDistance;
    for (const auto& member : CTeamManager::GetInstance()->GetMembers()) {
        CEntity* pEntity = member.Get();
        if (pEntity == nullptr || pEntity == &book) continue;
        const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(pEntity);
        // Hidden members are passed over; one without a model updater is not ruled out by this
        // test.
        if (pUpdater != nullptr && !pUpdater->IsVisible()) continue;
        if (IsBook(*pEntity)) continue;
        const CAIAttackComponent* pAttack = CAIAttackComponent::Of(pEntity);
        // A member needs an attack component, and one whose rage time is still running is left
        // out.
        if (pAttack == nullptr || pAttack->m_fRageTime > 0.0f) continue;
        if (bNeedsUnprotectedLife) {
            const CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pEntity);
            if (pLife == nullptr || pLife->IsProtected()) continue;
        }
        // Squared distances avoid the root and keep the order: 300 and 400 units compare as 90000
        // and 160000. kNoAllyDistance is therefore a squared limit as well.
        const float fDistance = (pEntity->GetPosition() - pTarget->GetPosition()).SquaredLength();
        // The strict comparison keeps the earlier member on a tie and refuses one at exactly the
        // limit.
        if (fDistance < fBest) {
            fBest = fDistance;
            pBest = pEntity;
        }
    }
    return pBest;
}

void SetInvulnerable(const CEntity* pEntity, bool bOn) {
    if (CLifeComponent* pLife = CLifeComponent::Of(pEntity)) pLife->SetHitsIgnored(bOn);
}

void SetEnemyInvulnerable(const CEntity* pEntity, bool bOn) {
    if (CEnemyLifeComponent* pLife = CEnemyLifeComponent::Of(pEntity)) pLife->SetHitsIgnored(bOn);
}

// Makes the book invulnerable as well as the enemy, so a caller must keep running
// StepVariantInvoke until it returns true, which lifts it from the book.
void HideInvoked(const CEntity& book, CEntity& invoked) {
    SetInvulnerable(&book, true);
    // All components are hidden before the first is disabled; ShowInvoked keeps the same order of
    // two passes.
    for (CComponent* pComponent : invoked.GetComponents()) pComponent->SetVisible(false);
    for (CComponent* pComponent : invoked.GetComponents()) pComponent->SetEnabled(false);
    SetInvulnerable(&invoked, true);
}

// StepVariantInvoke calls this on every update after the show time, not once, so it must stay
// harmless to repeat. Components enabled manually are left as they are.
void ShowInvoked(CEntity& invoked) {
    for (CComponent* pComponent : invoked.GetComponents()) {
        if (!pComponent->IsEnabledManually()) pComponent->SetVisible(true);
    }
    for (CComponent* pComponent : invoked.GetComponents()) {
        if (!pComponent->IsEnabledManually()) pComponent->SetEnabled(true);
    }
}

void PlaceTargetNode(CModelUpdaterComponent* pUpdater, const CVector3D& vPosition) {
    if (pUpdater == nullptr || pUpdater->GetModel() == nullptr)
        return;  // a component the class does not give, or no model
    const CStrId node(kTargetNode);
    // Taken off the animation first, so that the animation does not move the node away from the
    // matrix set below.
    pUpdater->SetNodeAnimated(node, false);
    base::math::CMatrix4x4 m;
    m.MakeTranslation(vPosition);
    pUpdater->SetNodeWorldMatrix(node, m);
}

void SetBookColour(CModelUpdaterComponent* pUpdater, const SColour& colour) {
    if (pUpdater == nullptr || pUpdater->GetModel() == nullptr)
        return;  // a component the class does not give, or no model
    pUpdater->GetModel()->SetMaterialProperty(ModelMaterialNames.flyingBook, ModelMaterialNames.color,
                                              engine::spatial::CColor(colour.r, colour.g, colour.b, colour.a));
}

// Steers the book to the side of the anchor away from the target, as seen from the book, judging
// the distance along x alone. With the book at 0, the target at 1000 and the anchor at 500, the
// distance is 500, so it heads for 300 at speed 1.5. With the anchor at 100 it is too close and
// backs off to -200 at speed 0.5.
void PlaceAround(const CEntity& book, const CVector3D& vAnchor, const CEntity& target, float fGoalY,
                 CAINavigationComponent& navigation, const CVector3D& vFacing) {
    const CVector3D vBook = book.GetPosition();
    const float fDistance = std::fabs(vAnchor.x - vBook.x);
    const float fDir = Sign(target.GetPosition().x - vBook.x);
    float fSpeed = 0.25f;
    // Used from 200 to 300 units too, where the book only drifts at 0.25. With the target at the
    // book's own x the direction is 0 and the goal is the anchor's x.
    float fGoalX = vAnchor.x - 200.0f * fDir;
    if (fDistance > 300.0f) {
        fSpeed = 1.5f;
    } else if (fDistance < 200.0f) {
        fSpeed = 0.5f;
        fGoalX = vAnchor.x - 300.0f * fDir;
    }
    navigation.GoTo(CVector3D(fGoalX, fGoalY, vAnchor.z), &vFacing, &fSpeed);
}

float FloorBelow(const CEntity& book, const CVector3D& vPoint) {
    CMovementComponent* pMovement = CMovementComponent::From(book.GetCachedComponent(E_CACHED_MOVEMENT));
    if (pMovement == nullptr) return vPoint.y;  // the class may not give the entity this component
    CVector3D vFloor;
    bool bFound = false;
    pMovement->ProjectToFloor(vFloor, vPoint, kFloorSearch, bFound);
    // When the search finds no floor, the point's own height is returned, as it is without a
    // movement component.
    return bFound ? vFloor.y : vPoint.y;
}

engine::items::effect::IEffect* FindEffect(const CFXComponent* pEffects, const char* pName) {
    // A null result can go straight into StartEffect, StopEffect or EnableEffect, which all accept
    // it.
    return pEffects != nullptr ? pEffects->FindEffect(pName) : nullptr;
}

void StartEffect(engine::items::effect::IEffect* pEffect) {
    if (pEffect == nullptr) return;  // the model may lack the effect
    pEffect->Restart();
    pEffect->SetEmitting(true);
}

void StopEffect(engine::items::effect::IEffect* pEffect) {
    // Ends the emission but leaves the effect visible; hiding it takes EnableEffect.
    if (pEffect != nullptr) pEffect->SetEmitting(false);
}

void EnableEffect(engine::items::effect::IEffect* pEffect, bool bOn) {
    if (pEffect != nullptr) pEffect->SetVisible(bOn);
}

// Starts an invocation and returns the new enemy, still hidden, or null when nothing started. The
// last invoke time belongs to the caller's state and is updated through the reference.
CEntity* TryVariantInvoke(CEntity& book, CAIAttackComponent* pAttack, float& fLastInvokeTime) {
    const float fNow = base::global::GetGameTime();
    // Both limits are strict: exactly 5 s is still too early, and 4 members let an invocation
    // through while 5 block it. With a last time of 0, nothing is invoked in the first 5 s of game
    // time.
    if (!(fNow - fLastInvokeTime > kVariantInvokeSpacing) ||
        static_cast<int32_t>(CTeamManager::GetInstance()->GetMembers().GetCount()) >= kVariantMaxEnemies)
        return nullptr;
    // A failed creation counts as a try.
    fLastInvokeTime = fNow;
    CEntity* pInvoked = pAttack != nullptr ? pAttack->SpawnAlly(kInvokeOffset) : nullptr;
    if (pInvoked == nullptr) return nullptr;  // its class may be missing from the data
    // Hidden at once, so that the enemy is not seen before StepVariantInvoke reaches its show
    // time.
    HideInvoked(book, *pInvoked);
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(&book))
        pAnimation->SetAction(CRntString("attackinvoke"), true, false, false);
    return pInvoked;
}

// Advances an invocation and returns true when the caller should leave the invoking state. Past
// 0.25 s the target node follows the enemy, past 1 s the enemy is shown and can be hit, and past 2
// s the book can be hit again.
bool StepVariantInvoke(CEntity& book, CEntity* pInvoked, CModelUpdaterComponent* pUpdater, float& fInvokeTime,
                       float fElapsed) {
    fInvokeTime += fElapsed;
    if (pInvoked == nullptr) {
        // The enemy died before it came: the book stays invulnerable no longer.
        fInvokeTime = 0.0f;
        SetInvulnerable(&book, false);
        return true;
    }
    if (fInvokeTime > kVariantAimTime) PlaceTargetNode(pUpdater, pInvoked->GetPosition());
    // The tests are not exclusive, so one long step from 0 to 2.5 s still shows the enemy before
    // the invocation ends.
    if (fInvokeTime > kVariantShowTime) {
        ShowInvoked(*pInvoked);
        SetEnemyInvulnerable(pInvoked, false);
    }
    if (!(fInvokeTime > kVariantInvokeTime)) return false;
    // Cleared so that the next invocation counts from zero.
    fInvokeTime = 0.0f;
    SetInvulnerable(&book, false);
    return true;
}

void ApplyVariantLook(CFXComponent* pEffects, CModelUpdaterComponent* pUpdater, int32_t iState, const char* szGlow,
                      const SColour& colour) {
    if (pEffects == nullptr || pUpdater == nullptr || pUpdater->GetModel() == nullptr)
        return;  // a component the class does not give, or no model
    const auto glowOf = [&](const char* szName) -> engine::items::effect::IEffect* {
        engine::items::effect::IEffect* pEffect = pEffects->FindEffect(szName);
        const int iKind = pEffect != nullptr ? pEffect->GetKind() : -1;
        // Null for a missing effect and for one of another kind, so both cases count as no glow.
        return iKind == kParticleKind || iKind == kRagdollKind ? pEffect : nullptr;
    };
    engine::items::effect::IEffect* pInvokeGlow = glowOf(kInvokeGlow);
    engine::items::effect::IEffect* pOwnGlow = glowOf(szGlow);
    // Both glows are required even though a state shows only one; without either, the book's
    // colour is not changed.
    if (pInvokeGlow == nullptr || pOwnGlow == nullptr) return;  // the models may lack the glow
    switch (iState) {
        case 1:
            StopEffect(pOwnGlow);
            // Made visible before it is restarted, as a stopped glow may also have been hidden.
            EnableEffect(pInvokeGlow, true);
            StartEffect(pInvokeGlow);
            SetBookColour(pUpdater, kInvokeColour);
            break;
        case 2:
            StopEffect(pInvokeGlow);
            EnableEffect(pOwnGlow, true);
            StartEffect(pOwnGlow);
            SetBookColour(pUpdater, colour);
            break;
        // Back to choosing: both glows stop, but the book keeps the colour of its last mode.
        default:
            StopEffect(pInvokeGlow);
            StopEffect(pOwnGlow);
            EnableEffect(pOwnGlow, false);
            break;
    }
}

// Looks for a wall along x in the direction of movement and plays a dodge when one is hit. Choose
// calls it on each update while its delay runs.
void DodgeWalls(CEntity& book) {
    const CMovementComponent* pMovement = CMovementComponent::From(book.GetCachedComponent(E_CACHED_MOVEMENT));
    const CScenario* pScenario = world::GetScenario();
    CAnimationComponent* pAnimation = CAnimationComponent::Of(&book);
    if (pMovement == nullptr || pScenario == nullptr || pAnimation == nullptr)
        return;  // a component the class does not give, or no scenario
    const float fMove = Sign(pMovement->GetMoveDirection().x);
    const float fFacing = Sign(pMovement->GetFacingDirection().x);
    const CVector3D vFrom = book.GetPosition();
    // A book not moving along x gives a segment of no length, which tests just its own position.
    const CVector3D vTo(vFrom.x + kWallLookAhead * fMove, vFrom.y, vFrom.z);
    if (pScenario->SegmentTest(vFrom, vTo, book.GetScenarioMask(), false, nullptr, nullptr) == nullptr)
        return;  // no wall in the way
    // Moving and facing must both be non-zero and opposite: moving -1 while facing 1 plays
    // "dodgefront", and any other pair plays "dodge".
    const bool bBackwards = fMove != 0.0f && fFacing != 0.0f && fMove != fFacing;
    pAnimation->SetAction(CRntString(bBackwards ? "dodgefront" : "dodge"), true, false, false);
}

}  // namespace flying_book
