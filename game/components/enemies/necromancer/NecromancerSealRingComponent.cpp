// CNecromancerSealRingComponent: ring sets, the trap's outcome, the turn and the strikes.
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"

#include <cmath>
#include <numbers>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/animation/NodeNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"

using base::global::CRntString;
using base::global::CStrId;
using base::math::CBox;
using base::math::CVector3D;
using engine::items::model::CSkeletalModel;

// Runs the turning ring bands around the boss and decides how the trap ends. ApplySealRingParams
// takes the ring set and outcome rules from the AI blackboard, and BuildRingSet turns a constant
// table into rings with hidden models. Update then tests success, failure, the centre, the turn
// and the strike in that order, so a strike is judged with this frame's centre and angles. HitTest
// compares the target's new position with m_vPrevTargetPos, which StrikeTarget moves on only after
// its tests. Siblings are held weakly and may be null at each use.
DEFINE_TYPE(CNecromancerSealRingComponent) {}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct SHoleRow {
    float m_fAngle;
    float m_fHalfWidth;
};

struct SRingRow {
    float m_fStartAngle;
    float m_fSpeed;
    float m_fInner;
    float m_fOuter;
    const char* m_pModel;
    // Turns the drawn model only; HitTest works from the ring and gap angles without it, so
    // changing it moves the picture and not the gaps.
    float m_fModelAngleOffset;
    SHoleRow m_aHoles[4];
    // How many entries of m_aHoles are gaps, at most 4. It is kept by hand: the entries left out
    // of a row are zero and must not be copied as gaps.
    int m_iHoles;
};

// Neighbouring bands share a radius and turn opposite ways. Gap angles are relative to the ring:
// the first ring's gap at pi/8 with half-width pi/8 covers 0 to pi/4 at the start, and its second
// gap lies opposite, from pi to 5pi/4.
constexpr SRingRow kDefaultSet[] = {
    {0.0f,
     -0.5f,
     300.0f,
     500.0f,
     "necroshield21.bcmdl",
     kPi / 4.0f,
     {{kPi / 8.0f, kPi / 8.0f}, {9.0f * kPi / 8.0f, kPi / 8.0f}},
     2},
    {0.0f, 0.5f, 500.0f, 700.0f, "necroshield22.bcmdl", 0.0f, {{0.0f, 3.0f * kPi / 8.0f}, {kPi, 3.0f * kPi / 8.0f}}, 2},
    {0.0f,
     -0.5f,
     700.0f,
     900.0f,
     "necroshield23.bcmdl",
     0.0f,
     {{kPi / 4.0f, kPi / 8.0f},
      {3.0f * kPi / 4.0f, kPi / 8.0f},
      {5.0f * kPi / 4.0f, kPi / 8.0f},
      {7.0f * kPi / 4.0f, kPi / 8.0f}},
     4},
};

// Radii and speeds match the default set, but the middle ring's gaps are half as wide, 3pi/8
// across instead of 3pi/4, and the two outer rings start turned.
constexpr SRingRow kWithoutReaperSet[] = {
    {0.0f,
     -0.5f,
     300.0f,
     500.0f,
     "necroshield21.bcmdl",
     kPi / 4.0f,
     {{kPi / 8.0f, kPi / 8.0f}, {9.0f * kPi / 8.0f, kPi / 8.0f}},
     2},
    {kPi / 16.0f,
     0.5f,
     500.0f,
     700.0f,
     "necroshield22b.bcmdl",
     0.0f,
     {{0.0f, 3.0f * kPi / 16.0f}, {kPi, 3.0f * kPi / 16.0f}},
     2},
    {kPi / 4.0f,
     -0.5f,
     700.0f,
     900.0f,
     "necroshield23.bcmdl",
     0.0f,
     {{kPi / 4.0f, kPi / 8.0f},
      {3.0f * kPi / 4.0f, kPi / 8.0f},
      {5.0f * kPi / 4.0f, kPi / 8.0f},
      {7.0f * kPi / 4.0f, kPi / 8.0f}},
     4},
};

// One gap a ring, at twice the speed of the other sets. The rings turn against each other at 2
// radians a second, so their gap centres meet about every 3.14 seconds.
constexpr SRingRow kWithReaperSet[] = {
    {0.0f, 1.0f, 300.0f, 450.0f, "necroshield11.bcmdl", 0.0f, {{0.0f, kPi / 4.0f}}, 1},
    {0.0f, -1.0f, 450.0f, 600.0f, "necroshield12.bcmdl", 0.0f, {{0.0f, kPi / 8.0f}}, 1},
};

// The sibling of the name when it is of the type, as a weak target; the old one while it lives.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pName, const CType* pType) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pName);
    // Live casts without a check, so a component of another type under this name has to count as
    // absent.
    if (!CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// The cast is right only while T is the class whose static type BindSiblings gave to Rebind for
// the same reference; change both together.
template <typename T>
T* Live(const base::global::CWeakPtr<CTypedObject>& ref) {
    return static_cast<T*>(ref.Get());
}

float Distance2D(const CVector3D& a, const CVector3D& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The ring's angle after a turn, in (-pi, pi].
float WrapRingAngle(float fAngle) {
    const float fTwoPi = 2.0f * kPi;
    // Taking the floor also brings negative angles into 0 to 2pi before the upper half is shifted
    // down. For example, 3.5 becomes about -2.78, while -0.5 first becomes about 5.78 and then
    // -0.5 again.
    float a = fAngle - std::floor(fAngle / fTwoPi) * fTwoPi;
    if (a > kPi) a -= fTwoPi;
    return a;
}

}  // namespace

// Rings exist from construction, so bounds and hit tests have a set to work on before the
// blackboard names one.
CNecromancerSealRingComponent::CNecromancerSealRingComponent() { BuildRingSet(E_RINGS_DEFAULT); }

CNecromancerSealRingComponent::~CNecromancerSealRingComponent() { DestroyRingModels(); }

void CNecromancerSealRingComponent::DestroyRingModels() {
    // At shut-down the engine may be gone first, and the scene's items with it.
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        SSealRing& ring = m_Rings[i];
        if (ring.m_pModel != nullptr && pEngine != nullptr) pEngine->DestroyItem(ring.m_pModel);
        // Cleared so that a later call, such as the destructor's after a rebuild, does not destroy
        // the same item twice.
        ring.m_pModel = nullptr;
    }
}

// Models go before the list is emptied, because the rings hold the only pointers to them. The new
// rings begin at their table angles, whatever the old ones had reached.
void CNecromancerSealRingComponent::BuildRingSet(ERingSet eSet) {
    DestroyRingModels();
    m_Rings.Resize(0);
    const SRingRow* pRows = kDefaultSet;
    size_t uRows = std::size(kDefaultSet);
    if (eSet == E_RINGS_WITHOUT_REAPER) {
        pRows = kWithoutReaperSet;
        uRows = std::size(kWithoutReaperSet);
    } else if (eSet == E_RINGS_WITH_REAPER) {
        pRows = kWithReaperSet;
        uRows = std::size(kWithReaperSet);
    }
    // Without an engine (a class made outside a level) the rings exist without models.
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (size_t i = 0; i < uRows; ++i) {
        const SRingRow& row = pRows[i];
        SSealRing ring;
        ring.m_fAngle = row.m_fStartAngle;
        ring.m_fAngularSpeed = row.m_fSpeed;
        ring.m_fInnerRadius = row.m_fInner;
        ring.m_fOuterRadius = row.m_fOuter;
        ring.m_fModelAngleOffset = row.m_fModelAngleOffset;
        for (int h = 0; h < row.m_iHoles; ++h)
            ring.m_Holes.PushBack(SSealRingHole{row.m_aHoles[h].m_fAngle, row.m_aHoles[h].m_fHalfWidth});
        if (pEngine != nullptr) {
            base::res::CResManager* pResources = base::res::CResManager::GetInstance();
            // The texture folder is on the search path only while the model is created. The pop
            // below runs even when creation gives null, which keeps the pushes and pops balanced.
            pResources->PushSearchPath(CStrId(kTextureFolder));
            const CRntString sPath = CRntString(kModelFolder) + row.m_pModel;
            ring.m_pModel = pEngine->CreateSkeletalModel(sPath.CStr());
            // A model the data lacks leaves the ring undrawn; it still strikes.
            if (ring.m_pModel != nullptr) pEngine->AddItemToSceneSlot(ring.m_pModel, 0);
            pResources->PopSearchPath();
            // New models wait unseen until SetEnabled or SetVisible shows them.
            if (ring.m_pModel != nullptr) ring.m_pModel->SetVisible(false);
        }
        if (!m_Rings.PushBack(ring)) {
            // Out of memory: the model would have no owner.
            if (ring.m_pModel != nullptr) pEngine->DestroyItem(ring.m_pModel);
        }
    }
}

bool CNecromancerSealRingComponent::Initialize() {
    const bool bDone = CComponent::Initialize();
    // Calls the base directly, so this first disabling neither tells the script nor touches the
    // animation, as the override could.
    CComponent::SetEnabled(false);
    return bDone;
}

// The result is the base's alone: a missing sibling does not fail the binding, and the code that
// needs it skips its work instead.
bool CNecromancerSealRingComponent::BindSiblings() {
    const bool bBound = CComponent::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CEntity& owner = *m_pOwner;
    Rebind(m_ModelUpdater, owner, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    Rebind(m_Attack, owner, "ATTACK", CAttackComponent::GetStaticType());
    Rebind(m_AI, owner, "AI", CAIComponent::GetStaticType());
    Rebind(m_Script, owner, "SCRIPT", CScriptComponent::GetStaticType());
    Rebind(m_Animation, owner, "ANIMATION", CAnimationComponent::GetStaticType());
    Rebind(m_Life, owner, "LIFE", CLifeComponent::GetStaticType());
    return bBound;
}

CModelUpdaterComponent* CNecromancerSealRingComponent::GetModelUpdater() const {
    return Live<CModelUpdaterComponent>(m_ModelUpdater);
}
CAttackComponent* CNecromancerSealRingComponent::GetAttack() const { return Live<CAttackComponent>(m_Attack); }
CAIComponent* CNecromancerSealRingComponent::GetAI() const { return Live<CAIComponent>(m_AI); }
CScriptComponent* CNecromancerSealRingComponent::GetScript() const { return Live<CScriptComponent>(m_Script); }
CAnimationComponent* CNecromancerSealRingComponent::GetAnimation() const {
    return Live<CAnimationComponent>(m_Animation);
}
CLifeComponent* CNecromancerSealRingComponent::GetLife() const { return Live<CLifeComponent>(m_Life); }

int32_t CNecromancerSealRingComponent::OnMessage(SComponentMessage& message) { return CComponent::OnMessage(message); }

void CNecromancerSealRingComponent::SetEnabled(bool bEnabled) {
    // A repeated call ends here, so the script hears of changes only and the previous target
    // position is not reset in mid-trap.
    if (bEnabled == IsEnabled()) return;
    CComponent::SetEnabled(bEnabled);
    if (CScriptComponent* pScript = GetScript(); pScript != nullptr && pScript->IsEnabled() && m_pOwner != nullptr)
        pScript->CallNamespaceFunction("OnSealRingSetEnabled", "sb", m_pOwner->GetName().CStr(), bEnabled);
    if (bEnabled) {
        for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
            if (m_Rings[i].m_pModel != nullptr) m_Rings[i].m_pModel->SetVisible(true);
        }
        // No player between levels: the previous position stays.
        CGameManager* pManager = CGameManager::GetInstancePtr();
        // Starts the crossing test from where the player is now. A stale position 100 from the
        // centre with the player now at 1000 would look like a run outward through each band of
        // the default set.
        if (CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr)
            m_vPrevTargetPos = pPlayer->GetPosition();
        return;
    }
    if (CAnimationComponent* pAnimation = GetAnimation())
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        if (m_Rings[i].m_pModel != nullptr) m_Rings[i].m_pModel->SetVisible(false);
    }
}

// The ring models are scene items of their own, so the change must be passed to each one. The
// enabled state is not consulted.
void CNecromancerSealRingComponent::SetVisible(bool bVisible) {
    CComponent::SetVisible(bVisible);
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        if (m_Rings[i].m_pModel != nullptr) m_Rings[i].m_pModel->SetVisible(bVisible);
    }
}

void CNecromancerSealRingComponent::ApplySealRingParams() {
    CAIComponent* pAI = GetAI();
    if (pAI == nullptr) return;  // the class may not give the entity this component
    CBlackboard& blackboard = pAI->GetBlackboard();
    const CRntString sSection(kSection);
    CBlackboard::CSection* pSection = blackboard.GetSection(sSection);
    if (pSection == nullptr) return;  // the AI has no seal ring section yet
    // Unlike the values below, the type stays on the blackboard, so a later call builds the same
    // set afresh at its start angles. A type with neither name keeps the present rings.
    if (pSection->GetString(CRntString("type"), m_sType)) {
        if (m_sType == "withreaper") {
            BuildRingSet(E_RINGS_WITH_REAPER);
        } else if (m_sType == "withoutreaper") {
            BuildRingSet(E_RINGS_WITHOUT_REAPER);
        }
    }
    // Each value read is consumed, so the next trap sets its own.
    if (pSection->GetString(CRntString("success_callback"), m_sSuccessCallback))
        blackboard.SetString(sSection, CRntString("success_callback"), "");
    // The -1 written back means no rule: a later call without a new distance reads it, and
    // UpdateSuccess then skips its test.
    if (pSection->GetFloat(CRntString("success_dist"), m_fSuccessDist))
        blackboard.SetFloat(sSection, CRntString("success_dist"), -1.0f);
    if (pSection->GetString(CRntString("fail_callback"), m_sFailCallback))
        blackboard.SetString(sSection, CRntString("fail_callback"), "");
    // A text written over the flag; the blackboard keeps a value's letter, so the flag stays.
    if (pSection->GetBool(CRntString("fail_if_not_crazy"), m_bFailIfNotCrazy))
        blackboard.SetString(sSection, CRntString("fail_if_not_crazy"), "");
    // The member is the running countdown itself, so reading a new time restarts it.
    if (pSection->GetFloat(CRntString("fail_time"), m_fFailTime))
        blackboard.SetFloat(sSection, CRntString("fail_time"), -1.0f);
}

// Returns true as soon as the target is near, even before the delay has passed. Update uses that
// to hold back both the failure tests and the strikes.
bool CNecromancerSealRingComponent::UpdateSuccess(float fElapsed, CEntity* pTarget) {
    if (!(m_fSuccessDist > 0.0f) || m_sSuccessCallback.IsEmpty() || GetScript() == nullptr || pTarget == nullptr)
        return false;
    // Only the distance along x counts, at any height. With a success distance of 300 and the boss
    // at x 1000, a target at 1250 is near and one at 1300 is not.
    if (!(std::fabs(pTarget->GetPosition().x - m_pOwner->GetPosition().x) < m_fSuccessDist)) return false;
    // Never reset: once past the delay every frame near the boss succeeds, in later traps too.
    m_fSuccessTime += fElapsed;
    // The delay adds up the time spent near. At 0.125 seconds a frame and a delay of 0.3, the
    // third near frame reaches 0.375 and is the first to call the script.
    if (m_fSuccessTime > m_fSuccessDelay) {
        CallLuaFunctionByName(m_sSuccessCallback.CStr(), "s", m_pOwner->GetName().CStr());
        if (CAIComponent* pAI = GetAI())
            pAI->GetBlackboard().SetBool(CRntString(kSection), CRntString("success"), true);
    }
    return true;
}

bool CNecromancerSealRingComponent::UpdateFailure(float fElapsed) {
    // Leaving here also stops the countdown, so time runs only while there is a callback and a
    // script to tell. Update skips this method while the target is near, which pauses it as well.
    if (m_sFailCallback.IsEmpty() || GetScript() == nullptr) return false;  // a component the class does not give
    bool bFailed = false;
    if (m_fFailTime > 0.0f) {
        m_fFailTime -= fElapsed;
        if (m_fFailTime <= 0.0f) {
            // A value at or below zero switches the timer off, so it fails the trap once. A time
            // of 1.0 at 0.25 seconds a frame runs out on the fourth frame.
            m_fFailTime = -1.0f;
            bFailed = true;
        }
    }
    // This rule is not cleared when it fires: it fails the trap on each tested frame while the
    // flag is set and the boss is in another life state. Without a life component it does not
    // fail.
    if (!bFailed && m_bFailIfNotCrazy) {
        const CLifeComponent* pLife = GetLife();
        bFailed = pLife != nullptr && pLife->GetLifeState() != CLifeComponent::E_LIFE_CRAZY;
    }
    if (!bFailed) return false;
    CallLuaFunctionByName(m_sFailCallback.CStr(), "s", m_pOwner->GetName().CStr());
    if (CAIComponent* pAI = GetAI()) pAI->GetBlackboard().SetBool(CRntString(kSection), CRntString("fail"), true);
    return true;
}

void CNecromancerSealRingComponent::TurnRings(float fElapsed) {
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        SSealRing& ring = m_Rings[i];
        // Done before the model check, because a ring without a model still strikes by its angle.
        // A speed of -0.5 over 0.1 seconds takes the angle from 0 to -0.05.
        ring.m_fAngle = WrapRingAngle(ring.m_fAngle + fElapsed * ring.m_fAngularSpeed);
        if (ring.m_pModel == nullptr) continue;
        ring.m_pModel->SetPosition(CVector3D(m_vCentre.x, m_vCentre.y, m_vCentre.z + kModelDepthOffset));
        ring.m_pModel->SetRotation(CVector3D(0.0f, 0.0f, ring.m_fModelAngleOffset + ring.m_fAngle));
    }
}

void CNecromancerSealRingComponent::StrikeTarget(CEntity* pTarget) {
    CAttackComponent* pAttack = GetAttack();
    if (pAttack == nullptr) return;  // the class may not give the entity this component
    // A copy taken before any damage is applied, so the position stored at the end is the one that
    // was tested, even if the knock-back moves the target.
    const CVector3D vTarget = pTarget->GetPosition();
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        if (!HitTest(m_Rings[i], vTarget)) continue;
        // A knock-back that does not hurt.
        CLifeComponent::SDamageInfo info;
        info.m_fDamage = 0.0f;
        info.m_iStrength = 2;
        info.m_bUnbreakable = true;
        info.m_bNoDamage = true;
        info.m_pAttacker = m_pOwner;
        CAttackComponent::SActiveDamageEvent state;
        pAttack->ApplyDamageTo(pTarget, info, state);
        // One knock-back a frame is enough. The sets list their rings from the inside out, so the
        // innermost ring that hits is the one that counts.
        break;
    }
    // Must follow the loop: stored earlier, the old and new distances would be equal and no
    // crossing could be seen.
    m_vPrevTargetPos = vTarget;
}

void CNecromancerSealRingComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    const bool bNear = UpdateSuccess(fElapsed, pTarget);
    // Being near the boss wins over failing, so a countdown cannot run out on a frame that counts
    // as near.
    const bool bFailed = !bNear && UpdateFailure(fElapsed);
    if (CModelUpdaterComponent* pModel = GetModelUpdater()) {
        CVector3D vCentre;
        // A model without the node leaves the centre where it was.
        if (pModel->GetNodePosition(vCentre, NodeNames.root)) m_vCentre = vCentre;
    }
    TurnRings(fElapsed);
    // On a frame without a strike test m_vPrevTargetPos stays too, so the next test covers the
    // whole way moved since the last one.
    if (!bNear && !bFailed && pTarget != nullptr) StrikeTarget(pTarget);
}

bool CNecromancerSealRingComponent::HitTest(const SSealRing& ring, const CVector3D& vTarget) const {
    const float fInner = ring.m_fInnerRadius;
    const float fOuter = ring.m_fOuterRadius;
    // A ring needs a positive inner radius, an outer one no smaller, and at least one gap;
    // otherwise it does not strike at all.
    if (!(fInner > 0.0f && fInner <= fOuter) || ring.m_Holes.GetCount() == 0) return false;
    const float u = Distance2D(m_vPrevTargetPos, m_vCentre);
    const float m = Distance2D(vTarget, m_vCentre);
    bool bStrike = false;
    // A band without thickness is a line, which strikes only when crossed, in either direction.
    if (fInner == fOuter) {
        const float r = fOuter;
        bStrike = (r < u && r >= m) || (r >= u && r < m);
    } else {
        // For a band from 300 to 500, going from 600 to 450 or even to 250 comes in, going from
        // 250 to 350 or to 600 goes out, and standing at 400 is inside. Leaving from 400 to 600 or
        // to 250 is no strike.
        const bool bCameIn = fOuter < u && fOuter >= m;
        const bool bWentOut = fInner >= u && fInner < m;
        const bool bInside = fOuter >= m && fInner < m;
        bStrike = bCameIn || bWentOut || bInside;
    }
    if (!bStrike) return false;
    // The gaps are judged by the direction of the previous position.
    CVector3D vToPrev(m_vPrevTargetPos.x - m_vCentre.x, m_vPrevTargetPos.y - m_vCentre.y, 0.0f);
    const float fLength = std::sqrt(vToPrev.x * vToPrev.x + vToPrev.y * vToPrev.y);
    // A previous position exactly at the centre has no direction. The vector stays zero and its
    // product 0 is below the cosine of each gap in the tables, so no gap spares the target.
    if (fLength > 0.0f) {
        vToPrev.x /= fLength;
        vToPrev.y /= fLength;
    }
    for (uint32_t h = 0; h < ring.m_Holes.GetCount(); ++h) {
        const SSealRingHole& hole = ring.m_Holes[h];
        const float fAngle = base::math::WrapAngle(hole.m_fAngle + ring.m_fAngle);
        const CVector3D vHole =
            base::math::RotateByEulerAngles(CVector3D(1.0f, 0.0f, 0.0f), CVector3D(0.0f, 0.0f, fAngle));
        // Both vectors have length one, so the product is the cosine of the angle between them,
        // and a larger cosine means a smaller angle. For a gap at 22.5 degrees with half-width
        // 22.5 the limit is 0.924: a target at 40 degrees gives 0.954 and is spared, one at 50
        // gives 0.887 and is struck.
        if (vHole.x * vToPrev.x + vHole.y * vToPrev.y > std::cos(hole.m_fHalfWidth)) return false;
    }
    return true;
}

CBox CNecromancerSealRingComponent::GetBounds() const {
    // Searches for the largest radius instead of trusting the list order, as GetRings lets callers
    // change the rings.
    float fLargest = 0.0f;
    for (uint32_t i = 0; i < m_Rings.GetCount(); ++i) {
        if (m_Rings[i].m_fOuterRadius > fLargest) fLargest = m_Rings[i].m_fOuterRadius;
    }
    const float r = fLargest + 100.0f;
    return CBox(CVector3D(m_vCentre.x - r, m_vCentre.y - r, m_vCentre.z - r),
                CVector3D(m_vCentre.x + r, m_vCentre.y + r - 200.0f, m_vCentre.z + r));
}
