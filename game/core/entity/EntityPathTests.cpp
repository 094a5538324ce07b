// The on-screen test and the three-ray path tests against the scenario and
// against the living entities of the scenario or of the team manager.
#include "game/core/entity/EntityPathTests.h"

#include <limits>

#include "base/math/Intersection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/IEntityWorld.h"

using base::math::CVector3D;

namespace {

const int32_t* s_piScreenWidth = nullptr;
const int32_t* s_piScreenHeight = nullptr;

// The three rays of a path: centre, +side, -side.
struct SRays {
    CVector3D m_avStart[3];
    CVector3D m_avEnd[3];
};

// The normalised direction and the sideways offset of a radius.
struct SPathFrame {
    CVector3D m_vDirection;

    explicit SPathFrame(const CVector3D& vOrigin, const CVector3D& vTarget)
        : m_vDirection((vTarget - vOrigin).GetNormalized()) {}
    CVector3D Ahead(float fRadius) const { return m_vDirection * fRadius; }
    CVector3D Side(float fRadius) const {
        return CVector3D(-fRadius * m_vDirection.y, fRadius * m_vDirection.x, fRadius * m_vDirection.z);
    }
};

// Rays from origin (+-side of the origin radius) to end (+-side of the end radius).
SRays MakeRays(const CVector3D& vOrigin, const CVector3D& vEnd, const CVector3D& vOriginSide,
               const CVector3D& vEndSide) {
    SRays rays;
    rays.m_avStart[0] = vOrigin;
    rays.m_avEnd[0] = vEnd;
    rays.m_avStart[1] = vOrigin + vOriginSide;
    rays.m_avEnd[1] = vEnd + vEndSide;
    rays.m_avStart[2] = vOrigin - vOriginSide;
    rays.m_avEnd[2] = vEnd - vEndSide;
    return rays;
}

// The scenario's rays of a radius: each end pushed on by the radius.
SRays ExtendedRays(const CVector3D& vOrigin, const CVector3D& vTarget, float fRadius) {
    const SPathFrame frame(vOrigin, vTarget);
    const CVector3D vSide = frame.Side(fRadius);
    return MakeRays(vOrigin, vTarget + frame.Ahead(fRadius), vSide, vSide);
}

// The first polygon one of the rays hits (nearest on each ray), or null.
CScenarioPoly* FirstScenarioHit(CScenario* pScenario, const SRays& rays, int32_t iMask) {
    IEntityWorld& world = IEntityWorld::Get();
    for (int i = 0; i < 3; ++i) {
        CScenarioPoly* pHit =
            world.SegmentTest(pScenario, rays.m_avStart[i], iMask, rays.m_avEnd[i], nullptr, nullptr, true);
        if (pHit != nullptr) return pHit;
    }
    return nullptr;
}

// True when the candidate stands in the way: alive, and not the entity or the excluded one.
bool IsObstacle(const CEntity* pCandidate, const CEntity& entity, const CEntity* pExcluded) {
    if (pCandidate == nullptr || pCandidate == &entity || pCandidate == pExcluded) return false;
    return IEntityWorld::Get().IsAlive(pCandidate);
}

// True when one of the rays crosses the candidate's sphere.
bool RaysCross(const SRays& rays, const CEntity& candidate) {
    for (int i = 0; i < 3; ++i) {
        if (base::math::IntersectSegmentSphere(rays.m_avStart[i], rays.m_avEnd[i], candidate.GetPosition(),
                                               candidate.GetRadius(), nullptr)) {
            return true;
        }
    }
    return false;
}

// The entities' rays: no extension.
SRays EntityRays(const CVector3D& vOrigin, const CVector3D& vTarget, float fRadius) {
    const CVector3D vSide = SPathFrame(vOrigin, vTarget).Side(fRadius);
    return MakeRays(vOrigin, vTarget, vSide, vSide);
}

}  // namespace

void SetScreenSizeSource(const int32_t* piWidth, const int32_t* piHeight) {
    s_piScreenWidth = piWidth;
    s_piScreenHeight = piHeight;
}

bool IsPointOnScreen(const CEntity& entity) {
    // The world leaves the coordinates alone when nothing projects the point.
    constexpr int kUnset = std::numeric_limits<int>::min();
    int iX = kUnset;
    int iY = kUnset;
    IEntityWorld::Get().WorldToScreen(entity.GetPosition(), iX, iY);
    if (iX == kUnset || iY == kUnset) return false;
    return IsInsideScreen(iX, iY);
}

bool IsInsideScreen(int32_t iX, int32_t iY) {
    const int32_t iWidth = s_piScreenWidth != nullptr ? *s_piScreenWidth : 0;
    const int32_t iHeight = s_piScreenHeight != nullptr ? *s_piScreenHeight : 0;
    return iX >= 0 && iX <= iWidth && iY >= 0 && iY <= iHeight;
}

bool IsScenarioPathClear(const CVector3D& vTarget, const CVector3D& vOrigin, const CEntity& entity,
                         CScenarioPoly** ppHit) {
    if (ppHit != nullptr) *ppHit = nullptr;
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return true;  // between levels nothing blocks
    CScenarioPoly* pHit =
        FirstScenarioHit(pScenario, ExtendedRays(vOrigin, vTarget, entity.GetRadius()), entity.GetScenarioMask());
    if (ppHit != nullptr) *ppHit = pHit;
    return pHit == nullptr;
}

bool IsScenarioPathClearWithRadius(const CVector3D& vTarget, const CVector3D& vOrigin, const CEntity& entity,
                                   float fRadius) {
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return true;  // between levels nothing blocks
    return FirstScenarioHit(pScenario, ExtendedRays(vOrigin, vTarget, fRadius), entity.GetScenarioMask()) == nullptr;
}

bool IsScenarioPathClearTapered(const CVector3D& vTarget, const CVector3D& vOrigin, const CEntity& entity,
                                float fOriginRadius, float fTargetRadius, bool bNoExtension) {
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return true;  // between levels nothing blocks
    const float fOrigin = fOriginRadius < 0.0f ? entity.GetRadius() : fOriginRadius;
    const float fTarget = fTargetRadius < 0.0f ? entity.GetRadius() : fTargetRadius;
    const SPathFrame frame(vOrigin, vTarget);
    const CVector3D vEnd = bNoExtension ? vTarget : vTarget + frame.Ahead(fTarget);
    const SRays rays = MakeRays(vOrigin, vEnd, frame.Side(fOrigin), frame.Side(fTarget));
    return FirstScenarioHit(pScenario, rays, entity.GetScenarioMask()) == nullptr;
}

bool IsPathClearOfFloors(CVector3D* pHit, CVector3D* pSecond, const CVector3D& vOrigin, const CEntity& entity,
                         const CVector3D& vTarget, float fThreshold) {
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return true;  // between levels nothing blocks
    const SRays rays = ExtendedRays(vOrigin, vTarget, entity.GetRadius());
    for (int i = 0; i < 3; ++i) {
        CVector3D vHit;
        CVector3D vSecond;
        if (IEntityWorld::Get().SegmentTestFloor(pScenario, rays.m_avStart[i], entity.GetScenarioMask(),
                                                 rays.m_avEnd[i], fThreshold, &vHit, &vSecond) == nullptr) {
            continue;
        }
        if (pHit != nullptr) {
            *pHit = vHit;
            if (pSecond != nullptr) *pSecond = vSecond;
        }
        return false;
    }
    return true;
}

bool IsPathClearOfEntities(const CEntity& entity, const CVector3D& vOrigin, const CEntity* pExcluded,
                           const CVector3D& vTarget) {
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    if (pScenario == nullptr) return true;  // between levels nothing blocks
    const base::global::CRntList<CEntity*>* pEntities = IEntityWorld::Get().GetScenarioEntities(pScenario);
    if (pEntities == nullptr) return true;  // the default world lists none: nothing blocks
    const SRays rays = EntityRays(vOrigin, vTarget, entity.GetRadius());
    for (CEntity* pCandidate : *pEntities) {
        if (IsObstacle(pCandidate, entity, pExcluded) && RaysCross(rays, *pCandidate)) return false;
    }
    return true;
}

bool IsPathClearOfTeamEntities(const CEntity& entity, const CVector3D& vOrigin, const CEntity* pExcluded,
                               const CVector3D& vTarget) {
    const auto* pMembers = IEntityWorld::Get().GetTeamMembers();
    if (pMembers == nullptr) return true;  // no world installed, or no team yet: nothing blocks
    const SRays rays = EntityRays(vOrigin, vTarget, entity.GetRadius());
    for (const base::global::CWeakPtr<CEntity>& member : *pMembers) {
        CEntity* pCandidate = member.Get();
        if (IsObstacle(pCandidate, entity, pExcluded) && RaysCross(rays, *pCandidate)) return false;
    }
    return true;
}

bool GetTeamEntitiesOnPath(const CEntity& entity, const CVector3D& vOrigin, base::global::CRntDList<CEntity*>& out,
                           const CVector3D& vTarget) {
    out.Clear();
    const auto* pMembers = IEntityWorld::Get().GetTeamMembers();
    if (pMembers == nullptr) return false;  // no world installed, or no team yet: nobody on the path
    const SRays rays = EntityRays(vOrigin, vTarget, entity.GetRadius());
    for (const base::global::CWeakPtr<CEntity>& member : *pMembers) {
        CEntity* pCandidate = member.Get();
        if (IsObstacle(pCandidate, entity, nullptr) && RaysCross(rays, *pCandidate)) out.PushBack(pCandidate);
    }
    return !out.IsEmpty();
}
