// CPlayerAttackComponent: the attack cache (read from "cachedattacks.bqvca" or
// built from the animations' "Damage Chain" keys) and the chain damage that
// the cached boxes of the frames passed give each frame.
#include <cmath>
#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Intersection.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CBox;
using base::math::CVector3D;
using namespace attack_keys;

namespace {

// Used from two sides: BuildAttackCache looks this track up in the class's animation definitions
// to sample boxes, and TrackChainDamageEvent looks it up in the running action to know when those
// boxes hit. Both must read the same track, or keys and boxes no longer line up.
const CRntString kDamageChain("Damage Chain");
const CRntString kCheckEntities("Check Entities");
const CRntString kDamageReduction("Damage Reduction");
// The chain's nodes, from the hand to the tip.
// The faction values whose lists the chain walks.
constexpr int32_t kFirstList = 1;
// Inclusive: ApplyChainDamage walks lists 1 to 6 and leaves out the one equal to the owner's own
// faction value.
constexpr int32_t kLastList = 6;
// The segment length of the hit-point test.
constexpr float kHitRayLength = 1000.0f;

// Grows the box by one point. The caller must start the minimum at +kFar and the maximum at -kFar,
// so that the first point sets both corners.
void Widen(CVector3D& vMin, CVector3D& vMax, const CVector3D& v) {
    vMin.x = v.x < vMin.x ? v.x : vMin.x;
    vMin.y = v.y < vMin.y ? v.y : vMin.y;
    vMin.z = v.z < vMin.z ? v.z : vMin.z;
    vMax.x = v.x > vMax.x ? v.x : vMax.x;
    vMax.y = v.y > vMax.y ? v.y : vMax.y;
    vMax.z = v.z > vMax.z ? v.z : vMax.z;
}

}  // namespace

// ---- The cache

CRntString CPlayerAttackComponent::GetAttackCachePath() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CRntString* pClass = m_pOwner->GetCharClassName();
    CRntString sPath("actors/characters/");
    if (pClass != nullptr) sPath += *pClass;
    sPath += "/charclasses/cachedattacks.bqvca";
    return sPath;
}

// Returns true even when Read reports damage, so BuildAttackCache does not sample the animations
// to fill the gaps; false is kept for a file that is missing or will not open.
bool CPlayerAttackComponent::LoadAttackCache() {
    const base::file::CPath path(GetAttackCachePath().CStr());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    if (!pFiles->FileExists(path)) return false;
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!file.Open(path, CRntString("rb"))) return false;
    // A damaged file keeps what it held (the reader logs the details at debug).
    if (!m_AttackCache.Read(file))
        LOG_WARN("attack", "attack cache \"%s\" is damaged; %d attacks of it are kept, the others have no chain boxes",
                 GetAttackCachePath().CStr(), m_AttackCache.GetCount());
    file.Close();
    return true;
}

void CPlayerAttackComponent::BuildAttackCache() {
    // Filled once; pooled reuse keeps it.
    if (m_bAttackCacheBuilt) return;
    // Marked before any work, so a build that stops early below, for want of the animation
    // component or the class, is not tried again by a later call.
    m_bAttackCacheBuilt = true;
    if (LoadAttackCache()) return;
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CAnimationComponent* pAnim = GetAnimation();
    const CCharClass* pClass = m_pOwner->GetCharClass<CCharClass>();
    if (pAnim == nullptr || pClass == nullptr) return;  // a component the class does not give, or no class
    const auto& actions = pAnim->GetActions().GetElements();
    for (uint32_t a = 0; a < actions.GetCount(); ++a) {
        const CAction* pAction = actions[a]->GetValue();
        const CRntString& sName = actions[a]->GetKey();
        const CCharClassAnim* pDefinition = pClass->FindAnimation(sName);
        const CTrack* pTrack = pDefinition != nullptr ? pDefinition->GetTrack(kDamageChain) : nullptr;
        if (pTrack == nullptr) continue;
        // The cache counts in frames of 1/30 s and the cast drops the fraction: an action of 0.55
        // s gives 16.5 and so 16 frames, 0 to 15.
        const int32_t iFrames = int32_t(GetActionDuration(pAction) * 30.0f);
        if (!m_AttackCache.AddEntry(sName, iFrames)) continue;
        // A direct attack's chain never reaches behind the owner.
        const bool bDirect = std::strstr(sName.CStr(), "_d") != nullptr;
        for (int32_t c = 0; c < iFrames; ++c) {
            // Frames outside every chain key get no box, so a range made only of such frames hits
            // nothing.
            if (pTrack->FindRange(c) == nullptr) continue;
            CVector3D vMin(CAttackCache::kFar, CAttackCache::kFar, CAttackCache::kFar);
            CVector3D vMax(-CAttackCache::kFar, -CAttackCache::kFar, -CAttackCache::kFar);
            CVector3D avNodes[4];
            // Each box spans two frames in steps of half a frame. For frame 10 the samples lie at
            // 20/60, 21/60, 22/60 and 23/60 s, and at 24/60 s if the summed float steps do not
            // pass the end. Neighbouring boxes thus overlap, and a fast swing leaves no gap
            // between them.
            const float fEnd = float(c + 2) / 30.0f;
            for (float t = float(c) / 30.0f; t <= fEnd; t += 1.0f / 60.0f) {
                for (int32_t n = 0; n < 4; ++n) {
                    // A node the query misses keeps its last position.
                    pAnim->QueryActionNode(sName, NodeNames.whip[n], t, avNodes[n], false, false);
                    Widen(vMin, vMax, avNodes[n]);
                }
                // Along the sampled forward axis a range of -40 to 120 becomes 0 to 120, and one
                // wholly behind the owner shrinks to a flat box at 0. The name test finds "_d"
                // anywhere in the action's name, not only at its end.
                if (bDirect) {
                    vMin.z = vMin.z < 0.0f ? 0.0f : vMin.z;
                    vMax.z = vMax.z < 0.0f ? 0.0f : vMax.z;
                }
            }
            // The action's space has its forward along z and its side along x: the box's reach
            // (x) is the sampled z and its depth (z) the sampled x.
            m_AttackCache.SetBox(sName, c, CBox(CVector3D(vMin.z, vMin.y, vMin.x), CVector3D(vMax.z, vMax.y, vMax.x)));
        }
    }
}

// ---- Chain damage

void CPlayerAttackComponent::TrackChainDamageEvent(int32_t iFrame) {
    CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || GetFaction() == nullptr) return;  // the class may not give the entity this component
    CTrackRange* pKey = pAnim->FindEventAt(iFrame, kDamageChain);
    // Keys are compared by address, so this branch runs when a key begins, when it ends (null) and
    // when one key follows another directly.
    if (pKey != m_ChainEvent.m_pCurrentEvent) {
        // The old key is finished first, while its property block and hit list are still in place.
        // With a key of frames 10 to 14 applied up to 12 and the next update at frame 16, this
        // call still tests frames 12 and 13. The stored action name is needed because the
        // animation may already play another action.
        if (m_ChainEvent.m_pCurrentEvent != nullptr)
            ApplyChainDamage(m_ChainEvent.m_pCurrentEvent->m_iEnd, m_sChainAction);
        m_ChainEvent.m_pCurrentEvent = pKey;
        m_ChainEvent.m_pProps = pKey != nullptr ? pKey->m_pValues : nullptr;
        // The hit list lives as long as one key: a target recorded under it is not hit again until
        // the next key starts.
        m_ChainEvent.m_HitList.Clear();
        m_sChainAction = pAnim->GetCurrentActionName();
        m_bChainNewKey = true;
    }
    if (m_ChainEvent.m_pCurrentEvent != nullptr) ApplyChainDamage(iFrame, pAnim->GetCurrentActionName());
}

// Tests the frames from the last one handled up to iTo, which is excluded, as one united box
// against the entities of the other factions. Several frames passed in one slow update are
// therefore neither lost nor tested one by one.
void CPlayerAttackComponent::ApplyChainDamage(int32_t iTo, const CRntString& sAction) {
    const CTrackRange* pKey = m_ChainEvent.m_pCurrentEvent;
    const CFactionComponent* pOwnFaction = GetFaction();
    PROJECT_ASSERT(m_pOwner != nullptr);
    // No chain event running, or no faction component.
    if (pKey == nullptr || m_ChainEvent.m_pProps == nullptr || pOwnFaction == nullptr) return;
    CProps& props = *m_ChainEvent.m_pProps;
    if (!ReadBool(props, kCheckEntities, false)) return;
    // A new key starts at its own first frame, not at the frame where it was noticed. A key
    // starting at 10 and first seen at 13 tests 10, 11 and 12; once that pass completes, a call at
    // 14 tests only 13.
    if (m_bChainNewKey) m_iChainLastFrame = pKey->m_iStart;
    CBox box;
    const bool bBox = GetCachedChainBox(sAction, m_iChainLastFrame, iTo, box);
    m_iChainLastFrame = iTo;
    if (!bBox) return;
    // Cached boxes reach towards positive x. For an owner facing the other way the reach is
    // mirrored, so 20 to 150 becomes -150 to -20; the old minimum is saved because it is
    // overwritten before the maximum needs it.
    if (m_pOwner->GetDirection().y < 0.0f) {
        const float fMinX = box.m_vMin.x;
        box.m_vMin.x = -box.m_vMax.x;
        box.m_vMax.x = -fMinX;
    }
    // The cached box is relative to the owner, so it is moved to where the owner stands now, also
    // for the earlier frames of the range.
    const CVector3D vOwner = m_pOwner->GetPosition();
    box.m_vMin += vOwner;
    box.m_vMax += vOwner;

    const int32_t iOwn = pOwnFaction->GetFactionValue();
    CTeamManager* pTeams = CTeamManager::GetInstancePtr();
    CMagicComponent* pMagic = CMagicComponent::Of(m_pOwner);
    CFactionRegistry& registry = *CFactionRegistry::GetInstance();
    bool bStop = false;
    for (int32_t iList = kFirstList; iList <= kLastList && !bStop; ++iList) {
        if (iList == iOwn) continue;
        registry.ForEach(iList, [&](CFactionComponent* pFaction) {
            CEntity* pTarget = pFaction->GetOwner();
            // A return here leaves only this one call of the lambda, so bStop has to be checked
            // again for each remaining entity as well as in the outer loop.
            if (bStop || pTarget == nullptr || pTarget == m_pOwner || m_ChainEvent.HasHit(pTarget->GetName())) return;
            if (!box.Intersects(pTarget->GetBoundingBox())) return;
            const SDamageParams params = ParseDamageParams(props);
            // A negative damage ends the test (the new-key flag stays).
            if (params.m_fDamage < 0.0f) {
                bStop = true;
                return;
            }
            SDamageInfo info;
            FillDamageInfo(info, false, params);
            ComputeChainHitPoint(*pTarget, info.m_vHitPoint, info.m_vHitDirection);
            const float fReduction = ReadFloat(props, kDamageReduction, 0.0f);
            info.m_pAttacker = m_pOwner;
            info.m_bHitUp = ReadBool(props, kHitUp, false);
            info.m_bBlockThrowing = ReadBool(props, kBlockThrowing, false);
            info.m_bGroundbreaker = ReadBool(props, kGroundbreaker, false);
            info.m_iDamageType = SDamageInfo::E_DAMAGE_CHAIN;
            if (pMagic != nullptr) info.m_iAttackerMagicMode = pMagic->GetActivePower();
            if (pTeams != nullptr) {
                int32_t iSide = -1;
                int32_t iLevel = -1;
                float fDistance = 0.0f;
                const int32_t iPlace = pTeams->FindMember(pTarget, iSide, iLevel, fDistance);
                // The factor depends on the target's place in its team. With a reduction of 0.5,
                // place 2 takes 1 - 0.5 = 0.5 of the damage, place 3 takes 1 - 0.25 = 0.75 and
                // place 4 takes 0.875. Places below 2 take it whole, and so does every place with
                // the default reduction of 0.
                if (iPlace >= 2) info.m_fDamage *= 1.0f - std::pow(fReduction, float(iPlace - 1));
            }
            // The hit may take the target away.
            const CRntString sName = pTarget->GetName();
            const int32_t iResult = ApplyDamageTo(pTarget, info, m_ChainEvent);
            // Only a taken or blocked hit is recorded. After any other result the target stays
            // open to this key and can be tried again on its later frames.
            if (iResult == CLifeComponent::E_HIT_TAKEN || iResult == CLifeComponent::E_HIT_BLOCKED)
                m_ChainEvent.AddHit(sName);
            m_bHitLanded = true;
        });
    }
    if (bStop) return;
    // Reached only after a pass that had a box and was not stopped. From here on calls continue at
    // m_iChainLastFrame; until then each call begins again at the key's first frame.
    m_bChainNewKey = false;
}

// Casts a segment from the whip's first node towards the target's position and takes the point
// where it meets a sphere of half the target's radius. The results are written at the end, so both
// outputs are set on every path.
void CPlayerAttackComponent::ComputeChainHitPoint(const CEntity& target, CVector3D& vHitPoint,
                                                  CVector3D& vHitDirection) const {
    CVector3D vNode(0.0f, 0.0f, 0.0f);
    const CAnimationComponent* pAnim = GetAnimation();
    if (pAnim == nullptr || !pAnim->QueryCurrentNodeAtTime(NodeNames.whip[0], pAnim->GetTime(), vNode))
        vNode = CVector3D(0.0f, 0.0f, 0.0f);
    const CVector3D& vTarget = target.GetPosition();
    const CVector3D vDirection = (vTarget - vNode).GetNormalized();
    CVector3D vHit;
    // For a target of radius 80 at a distance of 300 the sphere's radius is 40, so the hit lies
    // 260 from the node. When the segment meets no sphere, for instance because the target is well
    // beyond its length, the target's own position is used.
    if (!base::math::IntersectSegmentSphere(vNode, vNode + vDirection * kHitRayLength, vTarget,
                                            0.5f * target.GetRadius(), &vHit))
        vHit = vTarget;
    // The effect offset moves only the point; the direction still runs straight from the node to
    // the target's position.
    if (const CLifeComponent* pLife = CLifeComponent::Of(&target)) vHit += pLife->GetDamageFXOffset();
    vHitPoint = vHit;
    vHitDirection = vDirection;
}
