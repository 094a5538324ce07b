// CMorvanePastEarthquake: the quake's walls and its single hit.
#include "game/components/objects/hazards/MorvanePastEarthquake.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "game/components/objects/hazards/HazardSupport.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "game/world/services/WorldServices.h"

using base::math::CVector3D;

// Fences a stretch of the x axis around the owner and hurts the player inside it. BuildWalls
// creates the polygons and records them in m_Walls, the list RemoveWalls works from when they are
// replaced, pooled or destroyed. TryToDamage does not need the walls and shares only m_fRadius
// with them; its damage values come from the SetDamageParams message. Once a hit has counted,
// m_iHit blocks further ones until Reset.
DEFINE_TYPE(CMorvanePastEarthquake) { TYPE_VAR(m_fRadius, 'f', 50.0f); }

CMorvanePastEarthquake::~CMorvanePastEarthquake() { RemoveWalls(); }

void CMorvanePastEarthquake::Reset() {
    CComponent::Reset();
    m_iHit = 0;
}

void CMorvanePastEarthquake::OnReturnToPool() {
    CComponent::OnReturnToPool();
    RemoveWalls();
}

int32_t CMorvanePastEarthquake::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName != nullptr && std::strcmp(pName, "SetDamageParams") == 0) {
        ReadHazardDamageParams(message.m_Parameters, m_DamageInfo);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CMorvanePastEarthquake::BuildWalls() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CScenario* pScenario = world::GetScenario();
    // Outside a level there is nothing to fence.
    if (pScenario == nullptr) return;
    // A repeated call replaces the earlier walls instead of stacking a second set on them.
    RemoveWalls();
    const CVector3D v = m_pOwner->GetPosition();
    const float fBottom = v.y, fTop = v.y + kWallHeight;
    const float fNear = v.z - kWallHalfDepth, fFar = v.z + kWallHalfDepth;
    for (const float x : {v.x - m_fRadius, v.x + m_fRadius}) {
        const CVector3D a(x, fBottom, fNear), b(x, fTop, fNear), c(x, fTop, fFar), d(x, fBottom, fFar);
        // Each wall is a rectangle in a plane of constant x, cut along the diagonal a-c, so
        // m_Walls ends up with four polygons. With the owner at x 1000 and a radius of 50, the
        // planes lie at 950 and 1050.
        const CVector3D aTriangles[2][3] = {{a, b, c}, {a, c, d}};
        for (const auto& triangle : aTriangles) {
            CScenarioPoly* pWall = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
            pWall->InitTriangle(triangle[0], triangle[1], triangle[2]);
            pWall->SetKind(kWallKind);
            m_Walls.PushBack(pWall);
            // Into the polygon list and every leaf it meets: the queries read the leaves.
            pScenario->AddPolygon(pWall);
        }
    }
}

void CMorvanePastEarthquake::RemoveWalls() {
    if (m_Walls.IsEmpty()) return;
    CGameManager* pManager = CGameManager::GetInstancePtr();
    CScenario* pScenario = pManager != nullptr ? pManager->GetScenario() : nullptr;
    // Walls no longer listed by the current scenario were freed with the scenario they were in.
    if (pScenario != nullptr && pScenario->GetPolygons().Contains(m_Walls.GetHead()->m_value)) {
        // The scenario has to let go of the polygons before they are deleted, or its lists would
        // hold freed pointers.
        pScenario->RemovePolygons(m_Walls);
        for (CScenarioPoly* pWall : m_Walls) base::mem::Delete(pWall);
    }
    // Cleared even when nothing was deleted, so that no later call meets stale pointers.
    m_Walls.Clear();
}

void CMorvanePastEarthquake::TryToDamage() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_iHit != 0) return;
    CEntity* pPlayer = world::GetPlayer();
    CLifeComponent* pLife = CLifeComponent::Of(pPlayer);
    if (pLife == nullptr) return;  // the class may not give the entity this component
    const float x = pPlayer->GetPosition().x;
    const float fCentre = m_pOwner->GetPosition().x;
    // The player's own radius widens the span: 50 plus a player radius of 30 reaches 80 to each
    // side, and exactly 80 is already outside.
    const float fReach = m_fRadius + pPlayer->GetRadius();
    if (!(x < fCentre + fReach && x > fCentre - fReach)) return;
    CLifeComponent::SDamageInfo info;
    info.Assign(m_DamageInfo);
    info.m_pAttacker = m_pOwner;
    info.m_iMagicKind = 2;
    // Any other result leaves the quake armed, so a later call can try again.
    if (pLife->ReceiveHit(info) == 1) m_iHit = 1;
}
