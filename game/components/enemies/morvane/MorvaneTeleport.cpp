// morvane_teleport: the three-segment path test and the destination test with its pushes.
#include "game/components/enemies/morvane/MorvaneTeleport.h"

#include "game/components/movement/collision/CapsuleOverlap.h"
#include "game/components/movement/collision/EntityCollisionComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/Scenario.h"

using base::math::CVector3D;

namespace morvane_teleport {

// Searches for a place an entity can teleport to, working from the farthest point inward.
// FindDestination steps the candidates, DropToFloor sets them on the ground when asked, and
// IsPathClear tests the way before IsDestinationFree tests the spot. The search is not a pure
// query: IsDestinationFree can move other entities aside, and a push that passes stays in place.
// Without a scenario both tests let the candidate through.
bool IsPathClear(CEntity& entity, const CVector3D& vTo, TPushedList& pushed) {
    const CVector3D vFrom = entity.GetPosition();
    if (const CScenario* pScenario = entity.GetScenario()) {
        CVector3D vDirection = vTo - vFrom;
        const float fLength = vDirection.Length();
        if (fLength > 0.0f) vDirection = vDirection * (1.0f / fLength);
        const CVector3D vSide(-vDirection.y, vDirection.x, vDirection.z);
        const float fRadius = entity.GetRadius();
        const int32_t iMask = entity.GetScenarioMask();
        CVector3D vHit;
        CVector3D vNormal;
        const auto hits = [&](const CVector3D& vStart, const CVector3D& vEnd) {
            return pScenario->SegmentTest(vStart, vEnd, iMask, true, &vHit, &vNormal) != nullptr;
        };
        if (hits(vFrom, vTo + vDirection * fRadius)) return false;
        if (hits(vFrom + vSide * fRadius, vTo + vSide * fRadius)) return false;
        if (hits(vFrom - vSide * fRadius, vTo - vSide * fRadius)) return false;
    }
    return IsDestinationFree(entity, vTo, pushed);
}

bool IsDestinationFree(CEntity& entity, const CVector3D& vTo, TPushedList& pushed) {
    const CScenario* pScenario = entity.GetScenario();
    if (pScenario == nullptr) return true;  // nobody to stand in
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    // The entity's capsule is placed at the candidate, while the others are tested where they
    // stand now.
    const SCapsule own = EntityCapsuleAt(entity, vTo);
    for (CEntity* pOther : pScenario->GetEntities()) {
        if (pOther == nullptr || pOther == &entity) continue;
        CEntityCollisionComponent* pCollision = CEntityCollisionComponent::EnabledOf(*pOther);
        if (pCollision == nullptr) continue;
        float fDistance = 0.0f;
        CVector3D vDirection;
        if (!ComputeCapsuleOverlap(own, EntityCapsuleAt(*pOther, pOther->GetPosition()), &fDistance, &vDirection))
            continue;
        // The player is refused before the push code, so a teleport does not shove the player
        // away.
        if (pOther == pPlayer) return false;
        bool bPushed = false;
        for (const auto& done : pushed) bPushed |= done.Get() == pOther;
        if (bPushed) continue;
        pushed.emplace_back(pOther->GetWeakRefTarget());
        // Standing right on the point there is no side to push it to.
        if (vDirection.Length() <= 0.0f) return false;
        // Kept so that a push can be measured and undone: one that moves the other entity 99
        // passes, one of 100 puts it back and refuses the point.
        const CVector3D vBefore = pOther->GetPosition();
        const bool bDone =
            CEntityCollisionComponent::ResolveEntityCollisions(*pCollision, &entity, fDistance, vDirection, true);
        if (bDone && (pOther->GetPosition() - vBefore).Length() < kPushLimit) return true;
        pOther->SetPosition(false, vBefore);
        return false;
    }
    return true;
}

namespace {

void DropToFloor(const CEntity& entity, const CModelUpdaterComponent& updater, CVector3D& vCandidate) {
    const CScenario* pScenario = entity.GetScenario();
    // The probe starts the entity's height above the candidate, so ground that rises along the way
    // is found too: with a height of 180 and a candidate at y 0, it runs from 180 down to -10000.
    const CVector3D vFrom(vCandidate.x, vCandidate.y + entity.GetDimensions().y, vCandidate.z);
    const CVector3D vTo(vCandidate.x, vCandidate.y - kFloorProbeDepth, vCandidate.z);
    CVector3D vHit;
    if (pScenario != nullptr &&
        pScenario->SegmentTestFloor(vFrom, vTo, entity.GetScenarioMask(), kFloorNormalY, &vHit, nullptr) != nullptr) {
        vCandidate = vHit + CVector3D(0.0f, updater.GetVerticalModelOffset(), 0.0f);
    } else {
        vCandidate.y -= kNoFloorDrop;
    }
}

}  // namespace

bool FindDestination(CEntity& entity, const CVector3D& vDirection, float fDistance,
                     const CModelUpdaterComponent* pDropUpdater, CVector3D& vOut) {
    const CVector3D vOwn = entity.GetPosition();
    const float fShrink = kRadiusStep * entity.GetRadius();
    // Without a radius the distance never shrinks: its one candidate is the only try.
    const bool bOneTry = !(fShrink > 0.0f);
    TPushedList pushed;
    while (fDistance > 0.0f) {
        CVector3D vCandidate = vOwn + vDirection * fDistance;
        if (pDropUpdater != nullptr) DropToFloor(entity, *pDropUpdater, vCandidate);
        // Shortened before the test, so the check below sees the distance of the next candidate.
        // With a radius of 50 the step is 30: from 500 the candidates lie at 500, 470 and so on
        // down to 20, and that last one is refused because -10 remains.
        fDistance -= fShrink;
        pushed.clear();
        if (IsPathClear(entity, vCandidate, pushed)) {
            if (!(fDistance > 0.0f)) return false;
            // Written on success only; a failed search leaves the caller's vector as it was.
            vOut = vCandidate;
            return true;
        }
        if (bOneTry) return false;
    }
    return false;
}

}  // namespace morvane_teleport
