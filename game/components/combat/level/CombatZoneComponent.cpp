// The combat zone: its boxes, walls, limits and the waiting point.
#include "game/components/combat/level/CombatZoneComponent.h"

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;

// Builds a fighting arena from a level record and answers where entities stand in it and where
// they wait. The record gives three boxes around the owner; the zone box then becomes wall
// polygons handed to the current scenario, while this component keeps pointers to them for
// switching their kind. Entering and leaving a scenario lists and unlists the owner, and leaving
// also drops the wall pointers. The attacker limits are plain numbers kept here for others to
// read.
DEFINE_TYPE(CCombatZoneComponent) { TYPE_VAR(m_bUseCombatCamera, 'b', true); }

namespace {

// Lets a record end early: each later group is read only while bytes remain, and otherwise its
// variables keep their initial zeros.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// A size triple of the record (width, depth, height) as x, y, z, the depth at least kMinDepth.
CVector3D BoxSize(float fWidth, float fDepth, float fHeight) {
    // The record's order is width, depth, height, while the vector wants height second. A triple
    // of (2000, 400, 600) becomes (2000, 600, 1600), its depth raised to the minimum.
    return CVector3D(fWidth, fHeight,
                     fDepth < CCombatZoneComponent::kMinDepth ? CCombatZoneComponent::kMinDepth : fDepth);
}

// The centre is the middle on each axis, so half of the height lies below it.
CBox BoxAround(const CVector3D& vCentre, const CVector3D& vSize) {
    const CVector3D vHalf = vSize * 0.5f;
    return CBox(vCentre - vHalf, vCentre + vHalf);
}

// The sphere test counts only spheres strictly nearer than their radius: a point (radius 0)
// inside the box is inside too.
bool SphereMeets(const CBox& box, const CEntity* pEntity) {
    if (pEntity == nullptr) return false;  // no entity given
    const CVector3D& p = pEntity->GetPosition();
    const bool bInside = p.x >= box.m_vMin.x && p.x <= box.m_vMax.x && p.y >= box.m_vMin.y && p.y <= box.m_vMax.y &&
                         p.z >= box.m_vMin.z && p.z <= box.m_vMax.z;
    return bInside || box.IntersectsSphere(p, pEntity->GetRadius());
}

}  // namespace

CCombatZoneComponent* CCombatZoneComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CCombatZoneComponent>(CRntString("COMBATZONE")) : nullptr;
}

CCombatZoneComponent* CCombatZoneComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CCombatZoneComponent*>(pComponent) : nullptr;
}

bool CCombatZoneComponent::Initialize() {
    ResetLimits();
    return true;
}

void CCombatZoneComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    float af[9] = {};
    params.ReadFormat("fffffffff", &af[0], &af[1], &af[2], &af[3], &af[4], &af[5], &af[6], &af[7], &af[8]);
    if (HasData(params)) {
        // These bytes are read only to move the cursor on; without this the offsets that follow
        // would be read from the wrong place.
        uint8_t auUnused[3] = {};
        params.ReadFormat("bbb", &auUnused[0], &auUnused[1], &auUnused[2]);
    }
    CVector3D vCombatOffset, vWaitingOffset;
    if (HasData(params)) {
        params.ReadFormat("ffffff", &vCombatOffset.x, &vCombatOffset.y, &vCombatOffset.z, &vWaitingOffset.x,
                          &vWaitingOffset.y, &vWaitingOffset.z);
    }
    uint8_t uCollision = 0;
    if (HasData(params)) params.ReadFormat("b", &uCollision);

    // All three boxes start from the position the owner has now. StorePosition below moves the
    // owner to the middle of the combat box, so the boxes have to be worked out before it, and the
    // walls after the zone box is set.
    const CVector3D vPosition = m_pOwner->GetPosition();
    m_ZoneBox = BoxAround(vPosition, BoxSize(af[0], af[1], af[2]));
    m_CombatBox = BoxAround(vPosition + vCombatOffset, BoxSize(af[3], af[4], af[5]));
    m_WaitingBox = BoxAround(vPosition + vWaitingOffset, BoxSize(af[6], af[7], af[8]));
    m_pOwner->StorePosition((m_CombatBox.m_vMin + m_CombatBox.m_vMax) * 0.5f);
    BuildZoneWalls(uCollision != 0);
}

void CCombatZoneComponent::BuildZoneWalls(bool bCollision) {
    CScenario* pScenario = world::GetScenario();
    // Outside a level there is no collision to wall.
    if (pScenario == nullptr) return;
    const CVector3D& a = m_ZoneBox.m_vMin;
    const CVector3D& b = m_ZoneBox.m_vMax;
    // A corner by the signs of x, y and z: + the maximum, - the minimum.
    auto corner = [&](int x, int y, int z) {
        return CVector3D(x > 0 ? b.x : a.x, y > 0 ? b.y : a.y, z > 0 ? b.z : a.z);
    };
    // Two triangles each for the maximum x face, the minimum x face and the top; the bottom and
    // both z faces stay open. In each row the cross product of the edges from the first corner to
    // the second and to the third points into the box, so swapping two corners would turn that
    // triangle round.
    const int aiCorners[6][3][3] = {
        {{+1, +1, +1}, {+1, +1, -1}, {+1, -1, +1}}, {{+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1}},
        {{-1, -1, +1}, {-1, +1, -1}, {-1, +1, +1}}, {{-1, -1, +1}, {-1, -1, -1}, {-1, +1, -1}},
        {{-1, +1, -1}, {+1, +1, +1}, {-1, +1, +1}}, {{+1, +1, -1}, {+1, +1, +1}, {-1, +1, -1}},
    };
    for (const auto& triangle : aiCorners) {
        CScenarioPoly* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
        pWall->InitTriangle(corner(triangle[0][0], triangle[0][1], triangle[0][2]),
                            corner(triangle[1][0], triangle[1][1], triangle[1][2]),
                            corner(triangle[2][0], triangle[2][1], triangle[2][2]));
        pWall->SetKind(bCollision ? kWallKindOn : kWallKindOff);
        // The pointer is kept only so that SetCollisionEnabled can reach the wall later; the
        // scenario owns the polygon once it is added.
        m_Walls.PushBack(pWall);
        pScenario->AddPolygon(pWall);
    }
}

void CCombatZoneComponent::SetCollisionEnabled(bool bEnabled) {
    // Does nothing while the list is empty, as before the walls are built or after the zone has
    // left its scenario.
    for (CScenarioPoly* pWall : m_Walls) pWall->SetKind(bEnabled ? kWallKindOn : kWallKindOff);
}

void CCombatZoneComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    // The check keeps the owner in the list once, so OnLeaveScenario can stop at the first match.
    if (!pScenario->GetCombatZones().Contains(m_pOwner)) pScenario->GetCombatZones().PushBack(m_pOwner);
}

void CCombatZoneComponent::OnLeaveScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    CScenario::TEntityList& zones = pScenario->GetCombatZones();
    for (auto* pNode = zones.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == m_pOwner) {
            zones.RemoveNode(pNode);
            // Leaves the loop before its step would read the next pointer of the removed node.
            break;
        }
    }
    // The walls stay the scenario's, which deletes them with its other polygons.
    m_Walls.Clear();
}

bool CCombatZoneComponent::IsInCombatBox(const CEntity* pEntity) const { return SphereMeets(m_CombatBox, pEntity); }

bool CCombatZoneComponent::IsInZoneBox(const CEntity* pEntity) const { return SphereMeets(m_ZoneBox, pEntity); }

// Ranks run from left to right in both branches; only the end of the box from which the places are
// counted changes with the player's side. Nothing holds the result inside the box when the queue
// is longer than the box.
CVector3D CCombatZoneComponent::GetWaitingPoint(CEntity* pEntity) const {
    const CVector3D vCentre = (m_WaitingBox.m_vMin + m_WaitingBox.m_vMax) * 0.5f;
    CEntity* pPlayer = world::GetPlayer();
    if (pPlayer == nullptr) return vCentre;  // no player (between levels, or not made yet)
    CTeamManager& team = *CTeamManager::GetInstance();
    int32_t iSide = -1, iLevel = -1;
    float fDistance = 0.0f;
    // A rank of -1 stands for no entity or one that is not a member; both branches then use the
    // first place, 250 from the end.
    const int32_t iRank = pEntity != nullptr ? team.FindMember(pEntity, iSide, iLevel, fDistance) : -1;
    float x = 0.0f;
    if (vCentre.x < pPlayer->GetPosition().x) {
        // Counts back from the right end. With 4 members, rank 1 gives k = 4 and stands 1000 left
        // of the end, and rank 4 gives k = 1 and stands 250 left of it.
        const int32_t k = iRank == -1 ? 1 : team.GetMembers().GetCount() - iRank + 1;
        x = m_WaitingBox.m_vMax.x - kWaitingSpacing * float(k);
    } else {
        x = m_WaitingBox.m_vMin.x + kWaitingSpacing * float(iRank == -1 ? 1 : iRank);
    }
    return CVector3D(x, vCentre.y, vCentre.z);
}

int32_t CCombatZoneComponent::GetLimit(int32_t iLimit) const {
    PROJECT_ASSERT(iLimit >= 0 && iLimit < E_LIMIT_COUNT);
    return m_aiLimits[iLimit];
}

void CCombatZoneComponent::SetLimit(int32_t iLimit, int32_t iValue) {
    PROJECT_ASSERT(iLimit >= 0 && iLimit < E_LIMIT_COUNT);
    m_aiLimits[iLimit] = iValue;
}

void CCombatZoneComponent::Configure(float fGround, float fAir, float fMelee, float fRanged, float fTotal) {
    // The array must follow the order of ELimit, since the loop copies by index. The cast drops
    // the fraction, so 2.9 becomes 2.
    const float af[E_LIMIT_COUNT] = {fGround, fAir, fMelee, fRanged, fTotal};
    for (int32_t i = 0; i < E_LIMIT_COUNT; ++i) m_aiLimits[i] = int32_t(af[i]);
}

void CCombatZoneComponent::ResetLimits() {
    for (int32_t& iLimit : m_aiLimits) iLimit = 1;
}
