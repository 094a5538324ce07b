// CNecromancerAIComponent: the summons — invoked creatures from the level's spawn
// points, the row of will-o'-the-wisps and the dead fingers along the floor.
#include <cmath>
#include <cstdlib>

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/enemies/necromancer/EnemyDef_Necromancer.h"
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/collision/EntityCollisionQueries.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Serves two directions: down when looking for the floor and sideways in PlaceInvoked when looking
// for the walls.
constexpr float kProbeDepth = 100000.0f;
constexpr float kFloorThreshold = 0.1f;
// Both the distance from the target to the first candidate spot and the step to each following
// one.
constexpr float kInvokeSpacing = 400.0f;
constexpr float kWispHeight = 900.0f;
// Tied to the 7.5 in SpawnWillOTheWisps, which is (16 - 1) / 2 and centres the row on the boss.
// Changing the count alone would shift the row to one side.
constexpr int32_t kWispCount = 16;
constexpr float kFingerSpeed = 1000.0f;
constexpr float kFingerProbeDepth = 10000.0f;

// Both ends can occur, as rand may return 0 or RAND_MAX.
float Random01() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }

// The point below on the scenario's floor (of the mask), or the start when none is hit.
CVector3D FloorBelow(const CScenario& scenario, const CVector3D& vFrom, int32_t iMask) {
    CVector3D vHit = vFrom;
    // A miss is recognised by the null result, and the start is then restored whatever the test
    // wrote into vHit.
    if (scenario.SegmentTestFloor(vFrom, vFrom - CVector3D(0.0f, kProbeDepth, 0.0f), iMask, kFloorThreshold, &vHit,
                                  nullptr) == nullptr)
        vHit = vFrom;
    return vHit;
}

// Creates the entity and adds it to the current scenario, if there is one. Callers must handle
// null, and they set position, direction and flight afterwards.
CEntity* MakeSummon(const char* pClass, const char* pName) {
    CEntity* pEntity =
        CCharClassManager::GetInstance()->CreateEntity(CRntString(pClass), CRntString(pName), true, true, true, false);
    if (pEntity == nullptr) return nullptr;  // creation refused
    if (CScenario* pScenario = world::GetScenario()) pScenario->AddEntity(pEntity);
    return pEntity;
}

void SwitchOffEffect(CEntity& entity, const char* pName) {
    CComponent* pComponent = entity.GetComponentByName("FX");
    // The type is checked before the static cast because the lookup goes by component name alone.
    if (!CTypedObject::IsA(pComponent, CFXComponent::GetStaticType())) return;
    const CFXComponent* pFX = static_cast<const CFXComponent*>(pComponent);
    if (engine::items::effect::IEffect* pEffect = pFX->FindEffect(pName)) pEffect->SetEmitting(false);
}

}  // namespace

void CNecromancerAIComponent::Invoke() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString sSection(CEnemyDef_Necromancer::kInvokeSection);
    CRntString asNames[4];
    static constexpr const char* kKeys[4] = {"spawn01", "spawn02", "spawn03", "spawn04"};
    CBlackboard::CSection* pSection = GetBlackboard().GetSection(sSection);
    // All four names are read and cleared before anything spawns. A request is thus used up even
    // when the limits below skip it, and a later call does not repeat it.
    for (int i = 0; i < 4; ++i) {
        if (pSection != nullptr) pSection->GetString(CRntString(kKeys[i]), asNames[i]);
        GetBlackboard().SetString(sSection, CRntString(kKeys[i]), "");
    }
    for (const CRntString& sPoint : asNames) {
        // Checked again for each name because the list grows inside the loop. With a limit of 2
        // and one creature alive, the first success fills it and the remaining names are passed
        // over.
        if (CountAliveInvoked() >= m_iMaxAliveInvoked) continue;
        // A negative maximum, the default, means no limit on the total. This count is not lowered
        // when a creature dies, unlike the live count above.
        if (m_iMaxInvoked >= 0 && m_iInvokedCount >= m_iMaxInvoked) continue;
        if (sPoint.IsEmpty()) continue;
        CSpawnPointComponent* pSpawn = CSpawnPointComponent::Of(world::FindEntity(sPoint));
        if (pSpawn == nullptr) continue;
        // The spawn point answers with a name, so the creature has to be looked up; an empty name
        // or a failed lookup moves on to the next point.
        const CRntString sCreature = pSpawn->SpawnEntity();
        CEntity* pCreature = sCreature.IsEmpty() ? nullptr : world::FindEntity(sCreature);
        if (pCreature == nullptr || pCreature->GetCharClass<CCharClass>() == nullptr) continue;
        // The result is kept instead of acted on at once: the "invoke" action is requested first,
        // also for a creature that is about to go back.
        const bool bReturn = !PlaceInvoked(*pCreature);
        if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pCreature))
            pAnimation->SetAction(CRntString("invoke"), true, false, true);
        if (bReturn) {
            // A creature without a free spot goes back to the pool, and neither the list nor the
            // total takes it in.
            CEntityPoolManager::GetInstance()->ReturnEntity(pCreature);
            continue;
        }
        m_InvokedEntities.PushBack(base::global::CWeakPtr<CEntity>(pCreature->GetWeakRefTarget()));
        ++m_iInvokedCount;
    }
}

bool CNecromancerAIComponent::PlaceInvoked(CEntity& creature) {
    CEntity* pTarget = GetTarget();
    CScenario* pScenario = world::GetScenario();
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(&creature);
    // Without what the placement needs the creature stays where it was made, and counts.
    if (pTarget == nullptr || pTarget->GetComponentByName("MOVEMENT") == nullptr || pModel == nullptr ||
        pScenario == nullptr)
        return true;
    // Starts from the target's position but uses the boss's scenario mask, so the floor is the one
    // the boss would stand on.
    CVector3D vFloor = FloorBelow(*pScenario, pTarget->GetPosition(), m_pOwner->GetScenarioMask());
    // Raises the spot by the creature's own model offset, since SetPosition below is told not to
    // snap to the floor.
    vFloor.y += pModel->GetFloorOffset();
    // The new creature goes to the side where fewer stand.
    int32_t iRight = 0;
    int32_t iLeft = 0;
    // The creature being placed is not in the list yet, so the counts cover only those invoked
    // before it. One on the left and none on the right makes it try the right first; a tie is
    // settled by chance.
    CountInvokedBySide(vFloor.x, iRight, iLeft);
    float fSide = 1.0f;
    if (iLeft < iRight) {
        fSide = -1.0f;
    } else if (iLeft == iRight) {
        fSide = Random01() > 0.5f ? -1.0f : 1.0f;
    }
    // The preferred side is searched completely before the other one is tried, so a crowded side
    // does not by itself make the placement fail.
    for (const float fDirection : {fSide, -fSide}) {
        CVector3D vWall = vFloor + CVector3D(fDirection * kProbeDepth, 0.0f, 0.0f);
        pScenario->SegmentTestWallAny(vFloor, vWall, 0.4f, &vWall, nullptr);
        const float fRoom = std::abs(vFloor.x - vWall.x);
        // Tries spots outwards from the target, nearest first, and stops short of the wall. With a
        // room of 1000 these are 400 and 800; with exactly 400 there is none, because the
        // comparison is strict.
        for (int32_t k = 1; kInvokeSpacing * static_cast<float>(k) < fRoom; ++k) {
            const CVector3D vSpot(vFloor.x + fDirection * kInvokeSpacing * static_cast<float>(k), vFloor.y, vFloor.z);
            // Tests the candidate spot before the creature is moved, so a rejected spot leaves its
            // position unchanged.
            if (IsCollidingWithAnyEntity(creature, vSpot)) continue;
            creature.SetPosition(false, vSpot);
            creature.SetDirection(CVector3D());
            const CRntString* pClassName = creature.GetCharClassName();
            // Only this class is barred from the two axe throws; the ban is set when it is placed,
            // so a creature that found no spot does not get it.
            if (pClassName != nullptr && *pClassName == "skeleton_light") {
                if (CAIComponent* pAI = CAIComponent::Of(&creature)) {
                    pAI->AddForbidenAttack(CRntString("THROWING_AXE"));
                    pAI->AddForbidenAttack(CRntString("THROWING_AXE_UNBREAKABLE"));
                }
            }
            // Told to the script only once the creature stands at its spot. The early return
            // above, which also counts as success, does not send this call.
            if (CScriptComponent* pScript = GetScript())
                pScript->CallNamespaceFunction("OnInvokedEntity", "ss", m_pOwner->GetName().CStr(),
                                               creature.GetName().CStr());
            return true;
        }
    }
    // Neither side had a free spot; Invoke reacts by handing the creature back to the pool.
    return false;
}

void CNecromancerAIComponent::SpawnWillOTheWisps(float fSpacing) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // outside a scenario
    const CVector3D vGround = FloorBelow(*pScenario, m_pOwner->GetPosition(), m_pOwner->GetScenarioMask());
    const CVector3D vBase = vGround + CVector3D(0.0f, kWispHeight, 0.0f);
    // Half the row's width: with a spacing of 400 the offsets run from -3000 to 3000.
    const float fHalfRow = 7.5f * fSpacing;
    // The free extent of the row between the walls, relative to the base.
    CVector3D vLow(vBase.x - fHalfRow, vBase.y, vBase.z);
    // The same vector is the end of the probe and receives the hit, so a wall shortens the row on
    // this side. The test runs at the wisps' height, not along the floor.
    pScenario->SegmentTestWall(vBase, vLow, m_pOwner->GetScenarioMask(), kFloorThreshold, &vLow, nullptr);
    CVector3D vHigh(vBase.x + fHalfRow, vBase.y, vBase.z);
    pScenario->SegmentTestWall(vBase, vHigh, m_pOwner->GetScenarioMask(), kFloorThreshold, &vHigh, nullptr);
    const float fLow = vLow.x - vBase.x;
    const float fHigh = vHigh.x - vBase.x;
    CEntity* pTarget = GetTarget();
    for (int32_t i = 0; i < kWispCount; ++i) {
        // No wisp sits exactly above the boss: with a spacing of 400, i = 7 gives -200 and i = 8
        // gives 200.
        const float fOffset = (static_cast<float>(i) - 7.5f) * fSpacing;
        // Wisps beyond a wall are skipped, not squeezed in. A wall at -1500 drops i = 0 to 3, and
        // the first one kept on that side is i = 4 at -1400. An offset equal to the limit is
        // skipped too.
        if (!(fOffset > fLow && fOffset < fHigh)) continue;
        CEntity* pWisp = MakeSummon("necromancerwillothewisp", "willothewisp");
        if (pWisp == nullptr) continue;
        pWisp->SetPosition(false, CVector3D(vBase.x + fOffset, vBase.y, vBase.z));
        pWisp->SetDirection(m_pOwner->GetDirection());
        if (CThrowingWeaponMovement* pFlight = CThrowingWeaponMovement::Of(pWisp)) {
            // Drawn anew for each wisp, between 0 and 4, so the row does not launch all at once.
            pFlight->m_fLaunchDelay = 4.0f * Random01();
            pFlight->m_vAcceleration = CVector3D(0.0f, -100.0f, 0.0f);
            pFlight->m_fMass = 50.0f;
            // Starts at rest; the downward acceleration set above is what gets the wisp moving.
            pFlight->m_vVelocity = CVector3D();
            pFlight->m_fMaxSpeed = 200.0f;
            pFlight->m_iMaxFloorBounces = 5;
            // No spin: the wisp turns with its flight.
            pFlight->m_bOrientToFlight = true;
            pFlight->m_vSpin = CVector3D();
            pFlight->m_bBounce = false;
            pFlight->m_fLifeTime = 15.0f;
            pFlight->m_bDestroyOnEntityHit = true;
            pFlight->m_bDestroyOnAnyEntityHit = false;
            pFlight->m_bDestroyOnScenarioHit = true;
            pFlight->m_uTargetFactions = 1;
            pFlight->SetOwner(m_pOwner);
            pFlight->SetInstigator(m_pOwner);
            pFlight->SetTarget(pTarget);
        }
        // Outside the flight check, so a wisp without that component is still tracked and
        // KillWisps can remove it.
        m_Wisps.PushBack(base::global::CWeakPtr<CEntity>(pWisp->GetWeakRefTarget()));
    }
}

void CNecromancerAIComponent::SpawnDeadFinger(bool bUpward, const char* pNode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = GetTarget();
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    // Checked before the finger is created, so leaving here puts no entity into the scenario.
    if (pTarget == nullptr || pModel == nullptr) return;  // no target, or no model
    CVector3D vStart;
    // A missing node starts from the origin.
    if (!pModel->GetNodePosition(vStart, base::global::CStrId(pNode))) vStart = CVector3D();
    CEntity* pFinger = MakeSummon("necromancerdeadfinger", "deadfinger");
    if (pFinger == nullptr) return;  // its class may be missing from the data
    CVector3D vPlace = vStart;
    if (const CScenario* pScenario = world::GetScenario()) {
        // Begins as the node's position and is handed to the floor test as its output. Only its
        // height is used below; x and z stay those of the node.
        CVector3D vFloor = vStart;
        pScenario->SegmentTestFloorAny(vStart, vStart - CVector3D(0.0f, kFingerProbeDepth, 0.0f), kFloorThreshold,
                                       &vFloor, nullptr);
        // Half the finger's height is added to the floor height. With the floor at 0 and a height
        // of 100, an upward finger ends at 50 + 150 + 5 = 205 and a downward one at 50 - 15 + 5 =
        // 40.
        vPlace.y = vFloor.y + 0.5f * pFinger->GetDimensions().y;
        if (bUpward) {
            vPlace.y += 150.0f;
            // Each direction switches off the other one's effect. This happens only inside a
            // scenario; without one the finger also keeps the node's height.
            SwitchOffEffect(*pFinger, "wavedown");
        } else {
            vPlace.y -= 15.0f;
            SwitchOffEffect(*pFinger, "waveup");
        }
        vPlace.y += 5.0f;
    }
    pFinger->SetPosition(false, vPlace);
    // The negated direction turns the finger's yaw against the boss's, while the velocity below
    // still follows the boss's facing. A yaw of 1.57 gives the finger -1.57 and a flight towards
    // +x.
    pFinger->SetDirection(CVector3D() - m_pOwner->GetDirection());
    if (CThrowingWeaponMovement* pFlight = CThrowingWeaponMovement::Of(pFinger)) {
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = 10.0f;
        info.m_iStrength = 2;
        info.m_bUnbreakable = true;
        info.m_bDodgeableOnAir = false;
        // Only the upward finger can be dodged on the floor, and neither kind in the air, so this
        // flag has to agree with the height chosen above.
        info.m_bDodgeableOnFloor = bUpward;
        pFlight->m_DamageInfo = info;
        // Same rule as for the boss's landmarks: a yaw above 0 flies towards +x, and 0 or less
        // towards -x.
        const float fFacing = m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f;
        pFlight->m_fLaunchDelay = 0.2f;
        pFlight->m_vAcceleration = CVector3D();
        pFlight->m_fMass = 50.0f;
        pFlight->m_vVelocity = CVector3D(kFingerSpeed * fFacing, 0.0f, 0.0f);
        pFlight->m_iMaxFloorBounces = 5;
        // Spin without a rate: the finger keeps its direction.
        pFlight->m_bOrientToFlight = false;
        pFlight->m_vSpin = CVector3D();
        pFlight->m_bBounce = false;
        pFlight->m_fLifeTime = 6.0f;
        pFlight->m_bDestroyOnEntityHit = true;
        pFlight->m_bDestroyOnAnyEntityHit = false;
        pFlight->m_bImpactEventOnlyOnLandedHit = true;
        pFlight->m_bDestroyOnScenarioHit = true;
        pFlight->m_bContinuousHits = true;
        pFlight->m_bBoxCollision = true;
        pFlight->SetOwner(m_pOwner);
        pFlight->SetInstigator(m_pOwner);
        pFlight->SetTarget(pTarget);
    }
    // Tracked even without a flight component, so that DeadFingerTeleport and SealRing can clear
    // it through KillDeadFingers.
    m_DeadFingers.PushBack(base::global::CWeakPtr<CEntity>(pFinger->GetWeakRefTarget()));
}
