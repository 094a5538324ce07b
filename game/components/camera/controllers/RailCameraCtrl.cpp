// CRailCameraCtrl: the set-up, the projection onto the sub-paths and the combined settings.
#include "game/components/camera/controllers/RailCameraCtrl.h"

#include <strings.h>

#include <cmath>

#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/DynamicCameraCtrl.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/objects/smartobjects/SmartObjectUserComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/scenario/SLogicCamera.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "script/SRailCameraSetup.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using base::math::CVector3D;

// Each update drops the cached settings, finds the logic path by name, projects one entity onto
// every sub-path, turns distances into weights and blends the settings of the logic cameras around
// the projected spots. SetRail has to fill the configs, the node camera list and the path name
// first; while the name is empty, an update stops after the base's part. The per-sub-path results
// live on between updates, because the speed limit compares the new spot with the last one. Weight
// not covered by sub-paths goes to a fill from the nearest one's end cameras. The blended sum ends
// up in the desired values and in the component's two interpolation speeds.
DEFINE_TYPE(CRailCameraCtrl) {}

namespace {

// Start value for distance searches, so that a sub-path that was not projected cannot look nearer
// than one that was.
constexpr float kLargestFloat = 3.4028235e38f;
// The step the speed limit assumes when the component updates every frame.
constexpr float kDefaultStep = 1.0f / 30.0f;
// Accepted by SetProjectedEntity in place of an entity name; it selects the registry's player
// instead of a lookup by name.
constexpr const char* kPlayerName = "[PLAYER]";
// A summed direction shorter than this is none.
constexpr float kShortestDirection = 1e-6f;

// Measures up to the last node by asking for the start of the segment that would begin there: with
// 4 nodes that is DistanceTo(3, 0). Fewer than two nodes make no segment, so the length is 0 and
// callers must not divide by it.
float SubPathLength(const SLogicSubPath& subPath) {
    const uint32_t uCount = subPath.m_Nodes.GetCount();
    return uCount < 2 ? 0.0f : subPath.DistanceTo(int32_t(uCount - 1), 0.0f);
}

// The type is checked before the cast, so an entity whose cached component is no movement
// component gives null and is projected without look-ahead.
CMovementComponent* MovementOf(CEntity* pEntity) {
    CComponent* p = pEntity->GetCachedComponent(E_CACHED_MOVEMENT);
    return CTypedObject::IsA(p, CMovementComponent::GetStaticType()) ? static_cast<CMovementComponent*>(p) : nullptr;
}

}  // namespace

// ---- The combined settings

CRailCameraCtrl::SRailCameraParams& CRailCameraCtrl::SRailCameraParams::operator+=(const SRailCameraParams& other) {
    // Entries 0 to 12 are plain sums, so the caller has to scale each operand first for the result
    // to be a weighted average.
    for (int32_t i = 0; i < 13; ++i) m_af[i] += other.m_af[i];
    for (int32_t i = 13; i < kCount; ++i) {
        const float a = m_af[i];
        const float b = other.m_af[i];
        // Unset is negative, so the larger of -1 and 0.5 is the set one, 0.5. With 0.5 and 0.8
        // both set, the smaller, 0.5, is kept. Two unset ones stay negative.
        m_af[i] = a >= 0.0f && b >= 0.0f ? std::fmin(a, b) : std::fmax(a, b);
    }
    return *this;
}

// The safe-zone fractions are left unscaled: they are picked by operator+=, not added up, and a
// weight of 0.25 would otherwise turn a fraction of 0.8 into 0.2.
CRailCameraCtrl::SRailCameraParams CRailCameraCtrl::SRailCameraParams::Scaled(float fWeight) const {
    SRailCameraParams result = *this;
    for (int32_t i = 0; i < 13; ++i) result.m_af[i] *= fWeight;
    return result;
}

CRailCameraCtrl::SRailCameraParams CRailCameraCtrl::SRailCameraParams::Lerp(const SRailCameraParams& other,
                                                                            float fT) const {
    // Returns the other side whole, so here an unset fraction of the other side does replace a set
    // one of this side.
    if (fT >= 1.0f) return other;
    SRailCameraParams result = *this;
    for (int32_t i = 0; i < 13; ++i) result.m_af[i] = m_af[i] + (other.m_af[i] - m_af[i]) * fT;
    for (int32_t i = 13; i < kCount; ++i) {
        // The result began as a copy of this side, so skipping an unset fraction of the other
        // keeps this side's value instead of blending toward -1.
        if (other.m_af[i] < 0.0f) continue;
        if (m_af[i] < 0.0f) result.m_af[i] = other.m_af[i];
        else result.m_af[i] = m_af[i] + (other.m_af[i] - m_af[i]) * fT;
    }
    return result;
}

// ---- Lifetime

CRailCameraCtrl::CRailCameraCtrl() {
    m_iInterpMode = E_INTERP_PERIODIC;
    // Project also uses this period as the lower bound of the time step for its speed limit, so
    // changing it changes how far a spot may move in one update.
    m_fUpdatePeriod = kRailUpdatePeriod;
}

CRailCameraCtrl::~CRailCameraCtrl() {
    ClearCache();
    m_wpProjected.Reset();
}

// An unknown name gives kNoMode, with which UpdateDesired reads no node cameras and can only add
// the fill.
int32_t CRailCameraCtrl::ModeFromName(const char* szName) {
    if (szName == nullptr) return kNoMode;  // no name, no mode
    if (strcasecmp(szName, "MaxWeightSubpath") == 0) return kMaxWeightSubpath;
    if (strcasecmp(szName, "SubpathsWeightedAverage") == 0) return kSubpathsWeightedAverage;
    return kNoMode;
}

float CRailCameraCtrl::Weight(float fDistance, float fInner, float fOuter) {
    // An outer distance of 0 or less means no limit: the sub-path has full weight however far away
    // the entity is.
    if (fOuter <= 0.0f) return 1.0f;
    // An outer distance at the inner one is a hard edge: full weight up to it.
    if (!(fOuter > fInner)) return fDistance <= fOuter ? 1.0f : 0.0f;
    // Falls linearly between the two distances: with inner 200 and outer 600, a distance of 300
    // gives 1 - 100 / 400 = 0.75. Nearer than the inner distance the quotient is negative and is
    // raised to 0, which gives 1; beyond the outer one the result is cut to 0.
    const float fWeight = 1.0f - std::fmax(0.0f, (fDistance - fInner) / (fOuter - fInner));
    return fWeight < 0.0f ? 0.0f : fWeight;
}

void CRailCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_bIgnoreCameraTracks = false;
}

void CRailCameraCtrl::ClearCache() { m_Cache.Clear(); }

void CRailCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    CCameraCtrl::Activate(pCamera);
    CCameraComponent* pComponent = GetComponent();
    // A controller activated directly, not made by a camera component, has no speed to take.
    if (pComponent == nullptr) return;
    // The old speed is saved before it is overwritten, for Deactivate to put back. The rail's own
    // speed is copied only here, so SetRail has to come before Activate for its value to reach the
    // component.
    m_fSavedInterpChangeSpeed = pComponent->m_fCurrentInterpChangeSpeed;
    pComponent->m_fCurrentInterpChangeSpeed = m_fOwnInterpChangeSpeed;
}

void CRailCameraCtrl::Deactivate() {
    if (CCameraComponent* pComponent = GetComponent()) {
        pComponent->m_fCurrentInterpChangeSpeed = m_fSavedInterpChangeSpeed;
    }
    ClearCache();
    CCameraCtrl::Deactivate();
}

// The mode, the two tuning speeds and the projected entity are kept. With the path name empty,
// updates stop after the base's part until SetRail names a path again.
void CRailCameraCtrl::Reset() {
    ClearCache();
    m_Configs.Resize(0);
    m_Results.Resize(0);
    m_NodeCameras.Resize(0);
    m_sPath = CRntString();
    m_pDefaultCamera = nullptr;
}

// The path is looked up at each use, so no path pointer is held between updates and a scenario
// without that path simply gives null.
SLogicPath* CRailCameraCtrl::FindPath() const {
    if (m_sPath.IsEmpty()) return nullptr;
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    return pScenario != nullptr ? pScenario->FindLogicPath(m_sPath) : nullptr;
}

void CRailCameraCtrl::PrepareValues() {
    CCameraCtrl::PrepareValues();
    const SLogicPath* pPath = FindPath();
    // No rail in use: no spots to free.
    if (pPath == nullptr) return;
    for (uint32_t i = 0; i < pPath->m_SubPaths.GetCount() && i < m_Results.GetCount(); ++i) {
        m_Results[i].m_bValid = false;
        // Without a previous segment Project skips its speed limit, so the next spot lands
        // directly where the entity is.
        m_Results[i].m_iSegment = -1;
    }
}

// ---- Set-up

bool CRailCameraCtrl::SetRail(const SRailCameraSetup& setup) {
    CEntity* pEntity = setup.m_pTarget;
    m_wpProjected.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
    m_vMoveDirection = CVector3D(0.0f, 0.0f, 0.0f);
    // Starts the movement test at the entity's present place; otherwise the first update would
    // take the gap to an old position for movement.
    if (pEntity != nullptr) m_vLastPosition = pEntity->GetPosition();
    m_iMode = setup.m_iBlendMode;
    m_fOwnInterpChangeSpeed = setup.m_fFirstTuning;
    m_fMaxPathSpeed = setup.m_fSecondTuning;
    // Cleared before the checks, so that a missing path or a wrong list length leaves the rail off
    // instead of running the earlier path with a partly replaced set-up.
    m_sPath = CRntString();
    m_NodeCameras.Resize(0);

    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    SLogicPath* pPath = pScenario != nullptr ? pScenario->FindLogicPath(setup.m_sPath) : nullptr;
    if (pPath == nullptr) return false;  // the data may name no rail path
    const int32_t n = int32_t(pPath->m_SubPaths.GetCount());
    // The lists are read in step below without further end checks, so their lengths must match
    // here. Three sub-paths need 3 entries in each of the four value lists and 6 camera names, a
    // start and an end for each.
    if (setup.m_Enabled.GetCount() != n || setup.m_FirstValues.GetCount() != n ||
        setup.m_SecondValues.GetCount() != n || setup.m_ThirdValues.GetCount() != n ||
        setup.m_SubpathCameras.GetCount() != 2 * n) {
        return false;
    }
    if (!m_Results.Resize(uint32_t(n)) || !m_Configs.Resize(uint32_t(n))) return false;
    m_sPath = setup.m_sPath;
    auto enabled = setup.m_Enabled.begin();
    auto inner = setup.m_FirstValues.begin();
    auto outer = setup.m_SecondValues.begin();
    auto lookAhead = setup.m_ThirdValues.begin();
    auto names = setup.m_SubpathCameras.begin();
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
        SSubPathProjectionConfig& config = m_Configs[i];
        config.m_bEnabled = *enabled;
        config.m_fInner = *inner;
        config.m_fOuter = *outer;
        config.m_fLookAhead = *lookAhead;
        // The names lie in pairs, start then end: sub-path i takes entries 2 * i and 2 * i + 1.
        config.m_sStartCamera = *names;
        ++names;
        config.m_sEndCamera = *names;
        ++names;
        ++enabled;
        ++inner;
        ++outer;
        ++lookAhead;
        // A fresh result has segment -1, so the first projection on the new rail is not held back
        // by the speed limit.
        m_Results[i] = SSubPathProjectionResult();
    }
    m_pDefaultCamera = nullptr;
    if (!setup.m_sLogicCamera.IsEmpty()) {
        m_pDefaultCamera = pScenario->FindLogicCamera(setup.m_sLogicCamera);
        if (m_pDefaultCamera == nullptr) return false;  // no default camera made
    }
    // One camera for each point, running through all sub-paths in order. ParamsAtSpot computes
    // positions in this flat list, so an entry may not be left out.
    for (const CRntString& sName : setup.m_Cameras) {
        if (sName.IsEmpty()) {
            m_NodeCameras.PushBack(nullptr);
            return false;
        }
        SLogicCamera* pCamera = pScenario->FindLogicCamera(sName);
        if (pCamera == nullptr) return false;  // the rail names no camera
        m_NodeCameras.PushBack(pCamera);
    }
    return true;
}

void CRailCameraCtrl::SetProjectedEntity(const CRntString& sName) {
    IEntityRegistry& registry = IEntityRegistry::Get();
    CEntity* pEntity = sName == kPlayerName ? registry.GetPlayer() : registry.FindEntity(sName);
    if (pEntity != nullptr) m_wpProjected.Assign(pEntity->GetWeakRefTarget());
}

// ---- Projection

void CRailCameraCtrl::Project(const SLogicSubPath& subPath, uint32_t uIndex) {
    SSubPathProjectionResult& result = m_Results[uIndex];
    const SSubPathProjectionConfig& config = m_Configs[uIndex];
    result.m_bValid = false;
    result.m_bFound = false;
    // Taken out before the result is reset, since the speed limit further down measures from the
    // last update's spot.
    const int32_t iPreviousSegment = result.m_iSegment;
    const float fPreviousT = result.m_fT;
    result.m_iSegment = -1;
    result.m_fDistance = kLargestFloat;
    CEntity* pEntity = m_wpProjected.Get();
    if (pEntity == nullptr || !config.m_bEnabled) return;

    const CVector3D vPosition = pEntity->GetPosition();
    int32_t iSegment = -1;
    float fT = 0.0f;
    float fSquared = kLargestFloat;
    subPath.FindClosest(vPosition, iSegment, fT, &fSquared);
    // A sub-path of fewer than two points has no segment to stand on.
    if (iSegment < 0) return;

    float fLookAhead = config.m_fLookAhead;
    CMovementComponent* pMovement = fLookAhead > kEpsilon ? MovementOf(pEntity) : nullptr;
    CPlayerMovement* pPlayerMovement = CPlayerMovement::From(pMovement);
    // Look-ahead is applied to entities with a movement component, except to a player while the
    // swing animation runs; that one is framed at the closest spot.
    if (pMovement != nullptr && (pPlayerMovement == nullptr || !pPlayerMovement->IsAnimSwinging())) {
        const float fDx = vPosition.x - m_vLastPosition.x;
        // Only movement along x renews the direction. An entity that stands still keeps the last
        // one, so the spot does not slide back when it stops.
        if (std::fabs(fDx) > kEpsilon) {
            const CSmartObjectUserComponent* pUser = CSmartObjectUserComponent::Of(pEntity);
            const bool bUseState2 =
                pUser != nullptr && pUser->IsUsingSmartObject() && pUser->GetUseStage() == E_USE_STAGE_USE;
            // In the use stage of a smart object the direction comes from the actual shift along
            // x, 1 or -1, and not from the facing.
            m_vMoveDirection =
                bUseState2 ? CVector3D(fDx > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f) : pMovement->GetFacingDirection();
            // Position and direction are shared by all sub-paths: the first one to see the shift
            // stores both, and the later ones in the same update find no shift and reuse the
            // stored direction.
            m_vLastPosition = vPosition;
        }
        float fSign = m_vMoveDirection.x;
        const uint32_t uNodes = subPath.m_Nodes.GetCount();
        // Distance along the path grows from first to last node. Where the path runs toward
        // smaller x, the sign is turned so that look-ahead still goes the way the entity faces.
        if (subPath.m_Nodes[uNodes - 1].m_vPoint.x < subPath.m_Nodes[0].m_vPoint.x - kEpsilon) fSign = -fSign;
        const int32_t iLastSegment = int32_t(uNodes) - 2;
        const bool bAtEnd = (iSegment == 0 && fT < kEpsilon) || (iSegment == iLastSegment && fT > kAlmostOne) ||
                            iSegment > iLastSegment;
        // Past an end, the distance to the path uses up the look-ahead: with 300 set and the
        // entity 120 away, 180 is left, and from 300 away nothing.
        if (bAtEnd) fLookAhead = std::fmax(fLookAhead - std::sqrt(fSquared), 0.0f);
        subPath.FindAtDistance(subPath.DistanceTo(iSegment, fT) + fLookAhead * fSign, iSegment, fT);
    }

    if (m_fMaxPathSpeed > kEpsilon && iPreviousSegment >= 0) {
        CCameraComponent* pComponent = GetComponent();
        float fStep = pComponent != nullptr ? pComponent->GetUpdatePeriod() : 0.0f;
        if (!(fStep > 0.0f)) fStep = kDefaultStep;
        // The longer of the two periods counts, because the spot moves only once in that time. At
        // a speed of 500 and a period of 0.1 the limit is 50 for each update.
        if (m_fUpdatePeriod > fStep) fStep = m_fUpdatePeriod;
        const float fLimit = m_fMaxPathSpeed * fStep;
        const float fPrevious = subPath.DistanceTo(iPreviousSegment, fPreviousT);
        const float fNow = subPath.DistanceTo(iSegment, fT);
        if (std::fabs(fNow - fPrevious) > fLimit) {
            // With a limit of 50, a spot that was at 200 and should now be at 320 stops at 250;
            // one that should be at 100 stops at 150.
            subPath.FindAtDistance(fNow > fPrevious ? fPrevious + fLimit : fPrevious - fLimit, iSegment, fT);
            CVector3D vSpot;
            subPath.PointAt(iSegment, fT, vSpot);
            // The distance is measured again to the held-back spot. A spot moved by look-ahead
            // alone keeps the distance of the closest point.
            fSquared = vPosition.SquaredDistance(vSpot);
        }
    }
    result.m_iSegment = iSegment;
    result.m_fT = fT;
    result.m_fDistance = std::sqrt(fSquared);
    // Beyond the outer distance the result is not valid but keeps its segment and distance, which
    // FillParams needs to find the nearest sub-path.
    result.m_bValid = !(config.m_fOuter > 0.0f && result.m_fDistance > config.m_fOuter);
}

// ---- Settings

CRailCameraCtrl::SRailCameraParams CRailCameraCtrl::GetCameraParams(const SLogicCamera& camera) {
    // UpdateDesired empties the cache first, so a camera shared by several points is worked out
    // once in an update and anew in the next.
    if (auto* pCached = m_Cache.Find(camera.m_sName)) return pCached->GetValue();
    SRailCameraParams params;
    CCameraComponent* pComponent = GetComponent();
    CCameraCtrl* pDynamic =
        pComponent != nullptr ? pComponent->GetCtrl(CGlobalRntStringsMng::GetInstance()->m_sDYNAMIC) : nullptr;
    if (!CTypedObject::IsA(pDynamic, CDynamicCameraCtrl::GetStaticType())) pDynamic = nullptr;
    // A logic camera of the rail itself would ask the scenario script for a new rail in the
    // middle of this one's update: it gives its own values.
    if (camera.m_sController == CGlobalRntStringsMng::GetInstance()->m_sRAIL) pDynamic = nullptr;
    if (pDynamic != nullptr) {
        // The flag belongs to the shared dynamic controller, so its old value is saved here and
        // restored once the values are read.
        const bool bIgnore = pDynamic->m_bIgnoreCameraTracks;
        pDynamic->m_bIgnoreCameraTracks = true;
        // The order matters: the logic camera is put on the component and its offsets are snapped
        // before the dynamic controller computes, and only then are its desired values read.
        pComponent->ActivateRailCamera(camera, true, false, false);
        pComponent->SnapOffsets();
        pDynamic->PrepareValues();
        const float af[] = {pDynamic->m_vDesiredPos.x, pDynamic->m_vDesiredPos.y, pDynamic->m_vDesiredPos.z,
                            pDynamic->m_vDesiredDir.x, pDynamic->m_vDesiredDir.y, pDynamic->m_vDesiredDir.z,
                            pDynamic->m_fDesiredFov,   pDynamic->m_fDesiredRoll,  pDynamic->m_fDesiredFocusDepth};
        for (int32_t i = 0; i < 9; ++i) params.m_af[i] = af[i];
        pDynamic->m_bIgnoreCameraTracks = bIgnore;
    } else {
        // Without a usable dynamic controller the logic camera's own fields fill the same nine
        // entries, with roll and focus depth at 0.
        const float af[] = {camera.m_vPosition.x,
                            camera.m_vPosition.y,
                            camera.m_vPosition.z,
                            camera.m_vTarget.x,
                            camera.m_vTarget.y,
                            camera.m_vTarget.z,
                            camera.m_fSwitchValue,
                            0.0f,
                            0.0f};
        for (int32_t i = 0; i < 9; ++i) params.m_af[i] = af[i];
    }
    params.m_af[9] = camera.m_fParamsBlend;
    params.m_af[10] = camera.m_fDefaultBlend;
    params.m_af[11] = camera.m_fTrackLookAngleX;
    params.m_af[12] = camera.m_fTrackLookAngleY;
    params.m_af[13] = camera.m_fSafeZoneX;
    params.m_af[14] = camera.m_fSafeZoneY;
    m_Cache.Insert(camera.m_sName, params);
    return params;
}

bool CRailCameraCtrl::ParamsAtSpot(const SLogicPath& path, uint32_t uIndex, SRailCameraParams& out) {
    const SSubPathProjectionResult& result = m_Results[uIndex];
    uint32_t uFirst = 0;
    // Adds up the points of the earlier sub-paths to find this one's first camera: after a
    // sub-path of 4 points, point 1 of the next has entry 4 + 1 = 5.
    for (uint32_t j = 0; j < uIndex; ++j) uFirst += path.m_SubPaths[j]->m_Nodes.GetCount();
    const uint32_t uPoints = path.m_SubPaths[uIndex]->m_Nodes.GetCount();
    const uint32_t k = uint32_t(result.m_iSegment);
    auto nodeCamera = [&](uint32_t uPoint) -> SLogicCamera* {
        const uint32_t uAt = uFirst + uPoint;
        return uPoint < uPoints && uAt < m_NodeCameras.GetCount() ? m_NodeCameras[uAt] : nullptr;
    };
    SLogicCamera* pA = nodeCamera(k);
    SLogicCamera* pB = result.m_fT > kEpsilon && k + 1 < uPoints ? nodeCamera(k + 1) : nullptr;
    const bool bNeedA = result.m_fT < kAlmostOne;
    // The point after the spot matters only when the spot has left the point before it, and the
    // last point has none after it.
    const bool bNeedB = result.m_fT > kEpsilon && k + 1 < uPoints;
    if (bNeedA && pA == nullptr) return false;  // no spot before
    if (!bNeedA) {
        // At the next point: its camera alone.
        if (pB == nullptr) return false;
        out = GetCameraParams(*pB);
        return true;
    }
    out = GetCameraParams(*pA);
    if (bNeedB) {
        if (pB == nullptr) return false;  // no spot after
        // At t = 0.25 the result is three quarters of the camera before and one quarter of the
        // camera after.
        out = out.Lerp(GetCameraParams(*pB), result.m_fT);
    }
    return true;
}

bool CRailCameraCtrl::FillParams(const SLogicPath& path, SRailCameraParams& out) {
    int32_t iNearest = -1;
    for (uint32_t i = 0; i < m_Results.GetCount() && i < path.m_SubPaths.GetCount(); ++i) {
        if (!m_Configs[i].m_bEnabled) continue;
        // Validity is not asked for: a sub-path whose outer distance has been passed can still be
        // the nearest and lend its end cameras. At equal distance the earlier one stays.
        if (iNearest < 0 || m_Results[i].m_fDistance < m_Results[uint32_t(iNearest)].m_fDistance) iNearest = int32_t(i);
    }
    if (iNearest < 0) return false;
    const SSubPathProjectionConfig& config = m_Configs[uint32_t(iNearest)];
    const SSubPathProjectionResult& result = m_Results[uint32_t(iNearest)];
    CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    auto camera = [&](const CRntString& sName) -> SLogicCamera* {
        if (sName.IsEmpty()) return m_pDefaultCamera;
        return pScenario != nullptr ? pScenario->FindLogicCamera(sName) : nullptr;
    };
    SLogicCamera* pStart = camera(config.m_sStartCamera);
    SLogicCamera* pEnd = camera(config.m_sEndCamera);
    out = SRailCameraParams();
    // With the same camera at both ends, its settings are taken whole and no position along the
    // path is needed. If both are null, the empty settings are returned and still count as
    // success.
    if (pStart == pEnd) {
        if (pStart != nullptr) out = GetCameraParams(*pStart);
        return true;
    }
    const SLogicSubPath& subPath = *path.m_SubPaths[uint32_t(iNearest)];
    const float fLength = SubPathLength(subPath);
    // A sub-path of no length stands at its start.
    const float fAlong =
        fLength > 0.0f && result.m_iSegment >= 0 ? subPath.DistanceTo(result.m_iSegment, result.m_fT) : 0.0f;
    // Share of the start camera: 250 along a length of 1000 gives 0.75 for the start and 0.25 for
    // the end. An end without a camera adds nothing.
    const float b = fLength > 0.0f ? 1.0f - fAlong / fLength : 1.0f;
    if (b > kEpsilon && pStart != nullptr) out += GetCameraParams(*pStart).Scaled(b);
    if (1.0f - b > kEpsilon && pEnd != nullptr) out += GetCameraParams(*pEnd).Scaled(1.0f - b);
    return true;
}

void CRailCameraCtrl::UpdateDesired() {
    ClearCache();
    CCameraCtrl::UpdateDesired();
    SLogicPath* pPath = FindPath();
    // Without a rail only the lens values are computed.
    if (pPath == nullptr) return;
    const uint32_t n = pPath->m_SubPaths.GetCount();
    if (!m_Results.Resize(n)) return;
    // If the path now has more sub-paths than were configured, the added configs are disabled by
    // default, so Project gives them no spot and no weight.
    if (m_Configs.GetCount() < n && !m_Configs.Resize(n)) return;
    SRailCameraParams sum;
    for (uint32_t i = 0; i < n; ++i) Project(*pPath->m_SubPaths[i], i);

    float fTotal = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        SSubPathProjectionResult& result = m_Results[i];
        result.m_fWeight =
            result.m_bValid ? Weight(result.m_fDistance, m_Configs[i].m_fInner, m_Configs[i].m_fOuter) : 0.0f;
        fTotal += result.m_fWeight;
    }
    if (fTotal > kEpsilon) {
        if (m_iMode == kSubpathsWeightedAverage) {
            // Weights of 0.9 and 0.6 become 0.6 and 0.4 and leave nothing to fill. With a default
            // camera, a total below 1 is kept: 0.3 and 0.2 leave 0.5 for the fill. Without one,
            // they are stretched to 0.6 and 0.4.
            if (m_pDefaultCamera == nullptr || fTotal > 1.0f) {
                for (uint32_t i = 0; i < n; ++i) m_Results[i].m_fWeight /= fTotal;
                fTotal = 1.0f;
            }
            for (uint32_t i = 0; i < n; ++i) {
                SSubPathProjectionResult& result = m_Results[i];
                if (!result.m_bValid) continue;
                result.m_bFound = ParamsAtSpot(*pPath, i, result.m_Params);
                if (result.m_bFound) sum += result.m_Params.Scaled(result.m_fWeight);
            }
        } else if (m_iMode == kMaxWeightSubpath) {
            int32_t iBest = -1;
            for (uint32_t i = 0; i < n; ++i) {
                const SSubPathProjectionResult& result = m_Results[i];
                if (!result.m_bValid) continue;
                if (iBest < 0) {
                    iBest = int32_t(i);
                    continue;
                }
                const SSubPathProjectionResult& best = m_Results[uint32_t(iBest)];
                // Weights within kEpsilon count as equal and the nearer sub-path wins, which
                // decides between several that all have full weight.
                if (result.m_fWeight > best.m_fWeight + kEpsilon ||
                    (std::fabs(result.m_fWeight - best.m_fWeight) <= kEpsilon && result.m_fDistance < best.m_fDistance))
                    iBest = int32_t(i);
            }
            // After this only the chosen sub-path is marked valid, so GetResults shows which one
            // was used.
            for (uint32_t i = 0; i < n; ++i) m_Results[i].m_bValid = int32_t(i) == iBest;
            if (iBest >= 0) {
                SSubPathProjectionResult& best = m_Results[uint32_t(iBest)];
                fTotal = best.m_fWeight;
                best.m_bFound = ParamsAtSpot(*pPath, uint32_t(iBest), best.m_Params);
                if (best.m_bFound)
                    sum += m_pDefaultCamera != nullptr ? best.m_Params.Scaled(best.m_fWeight) : best.m_Params;
            }
        }
    }
    if (fTotal < kAlmostOne) {
        SRailCameraParams fill;
        // The rest is filled: a total of 0.7 leaves 0.3 for the end cameras, and with no sub-path
        // in reach they give everything.
        if (FillParams(*pPath, fill)) sum += fill.Scaled(1.0f - fTotal);
    }

    m_vDesiredPos = CVector3D(sum.m_af[0], sum.m_af[1], sum.m_af[2]);
    // The blended direction is not normalised here, so between cameras that look different ways it
    // can be shorter than the directions it was made from.
    const CVector3D vDirection(sum.m_af[3], sum.m_af[4], sum.m_af[5]);
    // No settings found anywhere sum to no direction: the previous one stays.
    if (vDirection.SquaredLength() >= kShortestDirection * kShortestDirection) m_vDesiredDir = vDirection;
    m_fDesiredFov = sum.m_af[6];
    m_fDesiredRoll = sum.m_af[7];
    m_fDesiredFocusDepth = sum.m_af[8];
    m_fTrackLookAngleX = sum.m_af[11];
    m_fTrackLookAngleY = sum.m_af[12];
    m_fSafeZonePctX = sum.m_af[13];
    m_fSafeZonePctY = sum.m_af[14];
    CCameraComponent* pComponent = GetComponent();
    // A controller activated directly has no component to steer.
    if (pComponent == nullptr) return;
    // The component's target becomes the player in each update, even when SetProjectedEntity chose
    // another entity for the projection.
    if (CEntity* pPlayer = GetPlayer()) pComponent->SetTargetEntityByName(pPlayer->GetName());
    pComponent->m_fParamsInterp = sum.m_af[9];
    pComponent->m_fDefaultInterp = sum.m_af[10];
}
