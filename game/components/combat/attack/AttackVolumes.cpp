// CAttackComponent: the damage parameters, the three volume tests against the
// faction lists and the hand-over of one hit to the target's life.
#include <cstdint>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Intersection.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Random.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"

using base::global::CRntString;
using base::math::CBox;
using base::math::CVector3D;
using namespace attack_keys;

namespace {

// Which faction lists a test walks.
enum EWalkRule : int32_t {
    E_WALK_ALL,      // every list
    E_WALK_OWN,      // only the attacker's own
    E_WALK_OTHERS,   // all but the attacker's own
    E_WALK_HOSTILE,  // only the hostile one
};
// The faction values whose lists a test walks.
constexpr int32_t kFirstList = 1;
// Inclusive: the walk in ForEachTarget runs while the list number is <= this. A faction value
// outside 1 to 6 is not visited.
constexpr int32_t kLastList = 6;
// A sweep tests at most this many points per sphere, whatever radius and distance the data give.
constexpr int32_t kMaxSweepSteps = 4096;

// The box with its z range moved to be centred on z.
CBox CentredOnZ(CBox box, float fZ) {
    // Keeps the depth and moves only its middle: a z range of 100 to 180 centred on 0 becomes -40
    // to 40. The box is a by-value parameter, so the caller's own is unchanged.
    const float fHalf = 0.5f * (box.m_vMax.z - box.m_vMin.z);
    box.m_vMin.z = fZ - fHalf;
    box.m_vMax.z = fZ + fHalf;
    return box;
}

CVector3D Centre(const CBox& box) { return (box.m_vMin + box.m_vMax) * 0.5f; }
// Centre and half extents are the form IntersectTriangleBox takes, while the entities give their
// boxes as corners.
CVector3D HalfExtents(const CBox& box) { return (box.m_vMax - box.m_vMin) * 0.5f; }

// -1 is also the initial value of m_iLastProcessedFrame, so it reads as "no frame" when there is
// no animation.
int32_t CurrentFrame(const CAnimationComponent* pAnim) { return pAnim != nullptr ? pAnim->GetCurrentFrame() : -1; }

}  // namespace

// ---- Damage parameters

CAttackComponent::SDamageParams CAttackComponent::ParseDamageParams(CProps& props) {
    SDamageParams params;
    // The default -1 doubles as "no damage given": the volume tests stop on a negative value. An
    // explicit 0 passes, so a volume can hit without hurting.
    params.m_fDamage = ReadFloat(props, kDamage, -1.0f);
    params.m_bUnbreakable = ReadBool(props, kUnbreakable, false);
    params.m_bGuardbreaker = ReadBool(props, kGuardbreaker, false);
    params.m_bDodgeableOnAir = ReadBool(props, kDodgeableOnAir, false);
    params.m_bDodgeableOnFloor = ReadBool(props, kDodgeableOnFloor, false);
    params.m_iStrength = ReadInt(props, kStrength, 0);
    params.m_iGuardbreakerBlockedStrength = ReadInt(props, kGuardbreakerBlockedStrength, 0);
    params.m_fMagicOnBlocked = ReadFloat(props, kMagicOnBlocked, -1.0f);
    params.m_bIgnoreRotateToInstigator = ReadBool(props, kIgnoreRotateToInstigator, false);
    return params;
}

// Overwrites the parameter fields but only ever raises the no-damage marker, never lowers it. A
// record that is used twice would keep the marker from the first time, so HandOver builds a new
// one for each hit.
void CAttackComponent::FillDamageInfo(SDamageInfo& info, bool bNoDamage, const SDamageParams& params) {
    info.m_fDamage = bNoDamage ? 0.0f : params.m_fDamage;
    info.m_bUnbreakable = params.m_bUnbreakable;
    info.m_bGuardbreaker = params.m_bGuardbreaker;
    info.m_bDodgeableOnAir = params.m_bDodgeableOnAir;
    info.m_bDodgeableOnFloor = params.m_bDodgeableOnFloor;
    info.m_iStrength = params.m_iStrength;
    info.m_iBlockedStrength = params.m_iGuardbreakerBlockedStrength;
    info.m_fMagicOnBlocked = params.m_fMagicOnBlocked;
    info.m_bIgnoreRotateToInstigator = params.m_bIgnoreRotateToInstigator;
    if (bNoDamage) info.m_bNoDamage = true;
}

// ---- Node points

CVector3D CAttackComponent::NodePoint(const CRntString& sNode, const CVector3D& vOffset) const {
    base::math::CMatrix4x4 m;
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    // A failed lookup resets the matrix, so nothing it may have written reaches the result. With
    // no model or no node name the lookup is skipped and m stays as constructed, which has to be
    // the identity for the offset to come back unchanged.
    if (pModel != nullptr && !sNode.IsEmpty() && !pModel->GetNodeMatrix(base::global::CStrId(sNode.CStr()), m))
        m.SetIdentity();
    return m.TransformPoint(vOffset);
}

CVector3D CAttackComponent::NodeAxisX(const CRntString& sNode) const {
    base::math::CMatrix4x4 m;
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    // The same fallback as in NodePoint; the two must agree, or the box would take its base from
    // one frame and its direction from another.
    if (pModel != nullptr && !sNode.IsEmpty() && !pModel->GetNodeMatrix(base::global::CStrId(sNode.CStr()), m))
        m.SetIdentity();
    // Column 0 is the node's x axis.
    return CVector3D(m.m_af[0], m.m_af[4], m.m_af[8]);
}

// ---- Targets

template <class TVisit>
void CAttackComponent::ForEachTarget(const SActiveDamageEvent& state, int32_t iWalkRule, TVisit&& visit) {
    // The callers return early when there is no faction, so a null here is a programming error and
    // not a case of the data.
    const CFactionComponent* pOwnFaction = GetFaction();
    PROJECT_ASSERT(pOwnFaction != nullptr);
    const int32_t iOwn = pOwnFaction->GetFactionValue();
    // Despite the name it is compared below as a list number, not tested as bits. If it equals
    // none of 1 to 6, the hostile walk visits nobody.
    const int32_t iHostile = CFactionComponent::GetHostileFactionMask(pOwnFaction);
    CEntity* pAttacker = m_pOwner;
    CFactionRegistry& registry = *CFactionRegistry::GetInstance();
    for (int32_t iList = kFirstList; iList <= kLastList; ++iList) {
        // With own faction 2, E_WALK_ALL visits lists 1 to 6, E_WALK_OWN only 2, and E_WALK_OTHERS
        // 1 and 3 to 6.
        const bool bWalk = iWalkRule == E_WALK_ALL || (iWalkRule == E_WALK_OWN && iList == iOwn) ||
                           (iWalkRule == E_WALK_OTHERS && iList != iOwn) ||
                           (iWalkRule == E_WALK_HOSTILE && iList == iHostile);
        if (!bWalk) continue;
        registry.ForEach(iList, [&](CFactionComponent* pFaction) {
            CEntity* pTarget = pFaction->GetOwner();
            // The hit list is consulted before any geometry, so one event hits an entity once
            // however long they overlap. It works by name: two entities with the same name count
            // as one target.
            if (pTarget == nullptr || pTarget == pAttacker || state.HasHit(pTarget->GetName())) return;
            // The visitor gets the list number, not a no-damage flag; each test works that out
            // from the number by its own rule.
            visit(*pTarget, iList);
        });
    }
}

// ---- Hand-over

int32_t CAttackComponent::HandOver(EHandOver eKind, CEntity& target, CProps& props, const SDamageParams& params,
                                   bool bNoDamage, SActiveDamageEvent& state) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A fresh record per hit, so nothing set for one target carries over to the next.
    SDamageInfo info;
    FillDamageInfo(info, bNoDamage, params);
    info.m_pAttacker = m_pOwner;
    SDamageInfo::ParseDamageType(ReadText(props, kDamageType).CStr(), info.m_iDamageType);

    const float fHalfRadius = 0.5f * target.GetRadius();
    // One random value moves the point on all three axes together, so it lies on a diagonal
    // through the target's position. With a radius of 40, r lies between -20 and 20; r = 10 moves
    // the point by (10, 10, 10).
    const float r = base::math::RandomRange(-fHalfRadius, fHalfRadius);
    CVector3D vHit = target.GetPosition() + CVector3D(r, r, r);
    if (const CLifeComponent* pLife = CLifeComponent::Of(&target)) vHit += pLife->GetDamageFXOffset();
    info.m_vHitPoint = vHit;
    // Runs from the attacker's position to the scattered point, offset included, and not from the
    // volume that touched the target.
    info.m_vHitDirection = (vHit - m_pOwner->GetPosition()).GetNormalized();

    CRntString sLuaCallback;
    // Reads just the keys that belong to the kind; the other fields keep the record's defaults. A
    // box event with "Anim Impact" in its block therefore has no effect on the record.
    switch (eKind) {
        case E_HAND_OVER_SPHERE:
            info.m_sImpactAnimation = ReadText(props, kAnimImpact);
            info.m_sBlockAnimation = ReadText(props, kAnimBlock);
            info.m_bHitUp = ReadBool(props, kHitUp, false);
            info.m_bWaitForGhostTime = ReadBool(props, kWaitForGhostTime, false);
            sLuaCallback = ReadText(props, kOnDamageLuaCallback);
            break;
        case E_HAND_OVER_BOX:
            info.m_bWaitForGhostTime = ReadBool(props, kWaitForGhostTime, false);
            info.m_bBlockThrowing = ReadBool(props, kBlockThrowing, false);
            info.m_bGroundbreaker = ReadBool(props, kGroundbreaker, false);
            break;
        case E_HAND_OVER_BONE_TO_BONE: break;
    }
    // Read before the hit is handed over, like the Lua callback above, so this method does not
    // touch the event block after ApplyDamageTo, which may end the attack.
    const CRntString sOnSuccess = ReadText(props, kOnSuccess);
    // The hit may take the target away.
    const CRntString sTargetName = target.GetName();

    const int32_t iResult = ApplyDamageTo(&target, info, state);
    // Only a taken hit starts the success action, raises the flag and calls the script. Other
    // results leave m_bHitLanded as it was, so an earlier hit of the attack still counts.
    if (iResult == CLifeComponent::E_HIT_TAKEN) {
        if (!sOnSuccess.IsEmpty()) {
            // The animation may have gone during the hit.
            if (CAnimationComponent* pAnim = GetAnimation()) pAnim->SetAction(sOnSuccess, false, false, true);
        }
        // Set after SetAction, so the flag ends true whatever starting the action did to it, and
        // before the Lua call, so a script that asks AnyEntityHittedOnCurrentCombo from the
        // callback already gets true.
        m_bHitLanded = true;
        if (!sLuaCallback.IsEmpty())
            CallLuaFunction(sLuaCallback.CStr(), "ss", m_pOwner->GetName().CStr(), sTargetName.CStr());
    }
    return iResult;
}

// ---- Sphere

void CAttackComponent::TestSphereHits(CProps& props) {
    // Index 0 stands for the second sphere and 1 for the third, hence i + 1 when aSpheres is
    // filled. Being static, the names are built on the first call and then reused each frame.
    static const CRntString kActive[2] = {CRntString("Active (2)"), CRntString("Active (3)")};
    static const CRntString kRadiusN[2] = {CRntString("Radius (2)"), CRntString("Radius (3)")};
    static const CRntString kNodeN[2] = {CRntString("Node Name (2)"), CRntString("Node Name (3)")};
    static const CRntString kOffsetN[2][3] = {
        {CRntString("Offset X (2)"), CRntString("Offset Y (2)"), CRntString("Offset Z (2)")},
        {CRntString("Offset X (3)"), CRntString("Offset Y (3)"), CRntString("Offset Z (3)")}};

    // The attacker's faction and model give the lists and the centres.
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetFaction() == nullptr || GetModelUpdater() == nullptr) return;  // components the class may not give
    SActiveDamageEvent& state = m_aVolumes[E_VOLUME_SPHERE];
    const SDamageParams params = ParseDamageParams(props);
    const float fRadius = ReadFloat(props, kRadius, -1.0f);
    // Written as a negated comparison so that a NaN radius is refused too. The first sphere's
    // radius is required even when the other two are valid, and leaving here keeps the previous
    // sample as it was.
    if (params.m_fDamage < 0.0f || !(fRadius > 0.0f)) return;

    struct SSphere {
        bool m_bActive;
        float m_fRadius;
        CVector3D m_vCentre;
    };
    SSphere aSpheres[3];
    aSpheres[0] = {true, fRadius,
                   NodePoint(ReadText(props, kNodeName), ReadOffset(props, kOffsetX, kOffsetY, kOffsetZ))};
    // The centre is worked out for an inactive sphere as well, because all three are stored as the
    // sample at the end.
    for (int32_t i = 0; i < 2; ++i) {
        const float fR = ReadFloat(props, kRadiusN[i], 0.0f);
        aSpheres[i + 1] = {
            ReadBool(props, kActive[i], false) && fR > 0.0f, fR,
            NodePoint(ReadText(props, kNodeN[i]), ReadOffset(props, kOffsetN[i][0], kOffsetN[i][1], kOffsetN[i][2]))};
    }
    const bool bImpactAll = ReadBool(props, kImpactAll, false);
    const bool bIgnoreZ = ReadBool(props, kIgnoreZ, false);
    const bool bForceEntityZ = ReadBool(props, kForceEntityZ, true);
    const bool bOnlySame = ReadBool(props, kImpactOnlySameFaction, false);
    const float fOwnerZ = m_pOwner->GetPosition().z;
    for (SSphere& sphere : aSpheres) {
        // "Ignore Z" wins over "Force Entity Z". The latter defaults to true, so a block with
        // neither key puts the spheres at the owner's depth and the node's own z is lost.
        if (bIgnoreZ) {
            sphere.m_vCentre.z = 0.0f;
        } else if (bForceEntityZ) {
            sphere.m_vCentre.z = fOwnerZ;
        }
    }
    const int32_t iOwn = GetFaction()->GetFactionValue();
    const int32_t iRule = bImpactAll ? E_WALK_ALL : (bOnlySame ? E_WALK_OWN : E_WALK_OTHERS);

    ForEachTarget(state, iRule, [&](CEntity& target, int32_t iList) {
        CBox box = target.GetBoundingBox();
        // Must go with the centres set to z 0 above: box and spheres are brought to the same
        // depth, and the distance is then decided by x and y and the box's thickness.
        if (bIgnoreZ) box = CentredOnZ(box, 0.0f);
        bool bHit = false;
        // Covers the way since the last sample, so a fast volume does not jump over a thin target.
        // It is skipped on an event's first test, when the stored centres mean nothing.
        if (!state.m_bNoPreviousSample) {
            for (int32_t i = 0; i < 3 && !bHit; ++i) {
                const SSphere& sphere = aSpheres[i];
                if (!sphere.m_bActive) continue;
                const CVector3D vFrom = state.m_avPreviousSample[i];
                const CVector3D vPath = sphere.m_vCentre - vFrom;
                const float fLength = vPath.Length();
                const CVector3D vStep = vPath.GetNormalized();
                for (int32_t k = 1; k <= kMaxSweepSteps && !bHit; ++k) {
                    // Steps one radius at a time, strictly short of the end: a path of 100 with
                    // radius 30 is tested at 30, 60 and 90. The end itself is left to the loop
                    // below, and a path no longer than the radius gets no steps here.
                    const float fAt = float(k) * sphere.m_fRadius;
                    if (!(fAt < fLength)) break;
                    bHit = box.IsWithinDistance(vFrom + vStep * fAt, sphere.m_fRadius);
                }
            }
        }
        for (int32_t i = 0; i < 3 && !bHit; ++i) {
            if (aSpheres[i].m_bActive) bHit = box.IsWithinDistance(aSpheres[i].m_vCentre, aSpheres[i].m_fRadius);
        }
        // A target without a life is never hit and never listed.
        if (!bHit || CLifeComponent::Of(&target) == nullptr) return;
        // Copied before the hand-over, because the target may be gone when the name is listed.
        const CRntString sName = target.GetName();
        // An entity of the own faction is touched without damage only under "Impact All"; under
        // "Impact Only Same Faction" it takes the full damage.
        HandOver(E_HAND_OVER_SPHERE, target, props, params, bImpactAll && iList == iOwn, state);
        // Listed whatever the result, so a blocked or refused hit is not tried again during the
        // event. The box and bone-to-bone tests list a target only when the hit is taken.
        state.AddHit(sName);
    });

    // Stored after the walk, since the sweep for every target needs the old centres.
    for (int32_t i = 0; i < 3; ++i) state.m_avPreviousSample[i] = aSpheres[i].m_vCentre;
    state.m_bNoPreviousSample = false;
    state.m_iLastProcessedFrame = CurrentFrame(GetAnimation());
}

// ---- Box

void CAttackComponent::TestBoxHits(CProps& props) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetFaction() == nullptr || GetModelUpdater() == nullptr) return;  // components the class may not give
    SActiveDamageEvent& state = m_aVolumes[E_VOLUME_BOX];
    const SDamageParams params = ParseDamageParams(props);
    const float fLength = ReadFloat(props, kBoxSizeX, 0.0f);
    // Only the length must be above 0. A missing width gives 0, which shrinks the rectangle to the
    // blade's line without stopping the test.
    if (params.m_fDamage < 0.0f || !(fLength > 0.0f)) return;
    const float fHalfWidth = ReadFloat(props, kBoxSizeY, 0.0f);
    const CRntString sNode = ReadText(props, kNodeName);
    const bool bImpactAll = ReadBool(props, kImpactAll, false);

    CVector3D c = NodePoint(sNode, ReadOffset(props, kOffsetX, kOffsetY, kOffsetZ));
    // The base takes the owner's depth, and each target's box is centred on that depth below, so a
    // difference in z never prevents a hit.
    c.z = m_pOwner->GetPosition().z;
    CVector3D d;
    if (ReadBool(props, kFixedDirection, false)) {
        d = ReadOffset(props, kDirectionX, kDirectionY, kDirectionZ);
        const CMovementComponent* pMovement = GetMovement();
        // The direction is written for a character facing positive x and is mirrored for the other
        // side: (1, 0.5, 0) becomes (-1, 0.5, 0). Without a movement component it is used as
        // written. It is not normalized, so its length scales the box: (2, 0, 0) doubles it.
        if (pMovement != nullptr && pMovement->GetFacingDirection().x < 0.0f) d.x = -d.x;
    } else {
        d = NodeAxisX(sNode);
        // Flattened before it is normalized, so a node that tilts into the depth still gives a
        // blade of full length in x and y.
        d.z = 0.0f;
        d = d.GetNormalized();
    }
    // Perpendicular to the blade in the x-y plane: d = (1, 0, 0) and a half width of 20 give w =
    // (0, -20, 0), so the rectangle reaches 20 to either side of the line from c along d.
    const CVector3D w = CVector3D(d.y, -d.x, 0.0f) * fHalfWidth;
    const CVector3D vBlade = d * fLength;
    const int32_t iOwn = GetFaction()->GetFactionValue();

    ForEachTarget(state, bImpactAll ? E_WALK_ALL : E_WALK_OTHERS, [&](CEntity& target, int32_t iList) {
        const CBox box = CentredOnZ(target.GetBoundingBox(), c.z);
        const CVector3D vCentre = Centre(box);
        const CVector3D vHalf = HalfExtents(box);
        // The two triangles share the diagonal from c - w to c + w + vBlade and together fill the
        // rectangle.
        bool bHit = base::math::IntersectTriangleBox(c + w, c - w, c + w + vBlade, vCentre, vHalf) ||
                    base::math::IntersectTriangleBox(c - w, c - w + vBlade, c + w + vBlade, vCentre, vHalf);
        // Fills the area swept since the last sample, as two triangles between the present centre
        // line and the previous one. The width is left out here, and the previous blade is rebuilt
        // with the present length because only its direction was kept.
        if (!bHit && !state.m_bNoPreviousSample) {
            const CVector3D& p = state.m_avPreviousSample[0];
            const CVector3D vPreviousBlade = state.m_avPreviousSample[1] * fLength;
            bHit = base::math::IntersectTriangleBox(c, c + vBlade, p, vCentre, vHalf) ||
                   base::math::IntersectTriangleBox(c + vBlade, p, p + vPreviousBlade, vCentre, vHalf);
        }
        if (!bHit || CLifeComponent::Of(&target) == nullptr) return;  // missed, or the target cannot be hurt
        const CRntString sName = target.GetName();
        // The own list is visited only under "Impact All", so the no-damage flag can be true only
        // then. A target whose hit was not taken stays off the list and is tested again next time.
        if (HandOver(E_HAND_OVER_BOX, target, props, params, iList == iOwn, state) == CLifeComponent::E_HIT_TAKEN)
            state.AddHit(sName);
    });

    // Slot 0 holds the base and slot 1 the direction, not the blade's end; the sweep above relies
    // on that layout. Slot 2 is not used by the box.
    state.m_avPreviousSample[0] = c;
    state.m_avPreviousSample[1] = d;
    state.m_bNoPreviousSample = false;
    state.m_iLastProcessedFrame = CurrentFrame(GetAnimation());
}

// ---- Bone to bone

void CAttackComponent::TestBoneToBoneHits(CProps& props) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (GetFaction() == nullptr || GetModelUpdater() == nullptr) return;  // components the class may not give
    SActiveDamageEvent& state = m_aVolumes[E_VOLUME_BONE_TO_BONE];
    const SDamageParams params = ParseDamageParams(props);
    // Damage is the only requirement; the radius may be 0 or absent.
    if (params.m_fDamage < 0.0f) return;
    CVector3D a = NodePoint(ReadText(props, kNodeName1), ReadOffset(props, kOffsetX1, kOffsetY1, kOffsetZ1));
    CVector3D b = NodePoint(ReadText(props, kNodeName2), ReadOffset(props, kOffsetX2, kOffsetY2, kOffsetZ2));
    // Taken before either end moves, so both extensions follow the original line. With ends at x 0
    // and 100 and extras of 10 and 20, the segment runs from -10 to 120.
    const CVector3D u = (b - a).GetNormalized();
    const float fExtra1 = ReadFloat(props, kExtraDistance1, 0.0f);
    const float fExtra2 = ReadFloat(props, kExtraDistance2, 0.0f);
    if (fExtra1 != 0.0f) a = a - u * fExtra1;
    if (fExtra2 != 0.0f) b = b + u * fExtra2;
    const float fRadius = ReadFloat(props, kRadius, 0.0f);
    const bool bImpactAll = ReadBool(props, kImpactAll, false);
    // Must be the same value ForEachTarget compares with, as it decides below who is hit without
    // damage.
    const int32_t iHostile = CFactionComponent::GetHostileFactionMask(GetFaction());

    ForEachTarget(state, bImpactAll ? E_WALK_ALL : E_WALK_HOSTILE, [&](CEntity& target, int32_t iList) {
        const CBox box = target.GetBoundingBox();
        // Depth is not compared.
        const float fZ = target.GetPosition().z;
        // Both ends are put at the target's own depth, so the segment is flat and is rebuilt for
        // each target.
        const CVector3D vA(a.x, a.y, fZ);
        const CVector3D vB(b.x, b.y, fZ);
        const bool bHit = base::math::IntersectSegmentBox(vA, vB, box.m_vMin, box.m_vMax, Centre(box), fRadius);
        if (!bHit || CLifeComponent::Of(&target) == nullptr) return;  // missed, or the target cannot be hurt
        const CRntString sName = target.GetName();
        // Without "Impact All" only the hostile list is walked and the flag stays false. With it,
        // entities of every other list, neutral or own, are hit without damage.
        if (HandOver(E_HAND_OVER_BONE_TO_BONE, target, props, params, iList != iHostile, state) ==
            CLifeComponent::E_HIT_TAKEN)
            state.AddHit(sName);
    });

    // Keeps the ends after their extension. The test above works with the present ends alone and
    // does not read the sample back.
    state.m_avPreviousSample[0] = a;
    state.m_avPreviousSample[1] = b;
    state.m_bNoPreviousSample = false;
    state.m_iLastProcessedFrame = CurrentFrame(GetAnimation());
}
