// CAttackComponent: siblings, the attack's start and end, the messages, the
// entity events, the warning of the reactions and the snake projectile. The
// volume tests and the hand-over of a hit are in AttackVolumes.cpp.
#include "game/components/combat/attack/AttackComponent.h"

#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/attack/FactionComponent.h"
#include "game/components/life/reactions/ReactionComponent.h"
#include "game/components/life/reactions/ReactionRegistry.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace attack_keys;

DEFINE_TYPE(CAttackComponent) {}

namespace {

const CRntString kAnyEntityHitted("AnyEntityHittedOnCurrentCombo");
// The snake: its class, its name, its launch bone and speed, and its record.
const CRntString kSnakeClass("succubussnake");
const CRntString kSnakeName("snake");
const CRntString kSnakeDefaultBone("DC_Root");
constexpr float kSnakeDefaultSpeed = 100.0f;
constexpr float kSnakeDamage = 10.0f;
constexpr int32_t kSnakeStrength = 2;

// The cast is unchecked. It holds because Rebind stores a component only after IsA has confirmed
// its type; an empty or dead reference gives null.
template <class T>
T* Live(const base::global::CWeakPtr<CTypedObject>& ref) {
    return static_cast<T*>(ref.Get());
}

// Binds the reference to the owner's component under the key when it is empty or dead and the
// component is of the type.
void Rebind(base::global::CWeakPtr<CTypedObject>& ref, const CEntity& owner, const char* pKey, const CType* pType) {
    if (ref.Get() != nullptr) return;
    CComponent* pFound = owner.GetComponentByName(pKey);
    // A component of another type under the key is treated as missing, which is what makes the
    // cast in Live valid.
    if (!CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

}  // namespace

// ---- SActiveDamageEvent

void CAttackComponent::SActiveDamageEvent::AddHit(const CRntString& sName) {
    // The table serves as a set of names: the value 1 is only a marker, and the test keeps a name
    // from being entered twice.
    if (!HasHit(sName)) m_HitList.Insert(sName, uint8_t(1));
}

// The flag is what marks the points as absent; the zeros alone could be mistaken for a real sample
// at the origin.
void CAttackComponent::SActiveDamageEvent::ForgetSample() {
    m_bNoPreviousSample = true;
    for (CVector3D& v : m_avPreviousSample) v = CVector3D(0.0f, 0.0f, 0.0f);
}

// ---- Component

CAttackComponent::CAttackComponent() = default;

CAttackComponent::~CAttackComponent() = default;

CAttackComponent* CAttackComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CAttackComponent*>(pComponent) : nullptr;
}

// Takes the component from the entity's cached slot rather than by name, and From still checks its
// type.
CAttackComponent* CAttackComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_ATTACK)) : nullptr;
}

// May be called again at any time, since live references are kept. The movement component is bound
// but left out of the result: an owner without one still counts as bound, so users of GetMovement
// must test for null.
bool CAttackComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    Rebind(m_Animation, *m_pOwner, "ANIMATION", CAnimationComponent::GetStaticType());
    Rebind(m_Faction, *m_pOwner, "FACTION", CFactionComponent::GetStaticType());
    Rebind(m_Movement, *m_pOwner, "MOVEMENT", CMovementComponent::GetStaticType());
    Rebind(m_ModelUpdater, *m_pOwner, "MODELUPDATER", CModelUpdaterComponent::GetStaticType());
    return GetAnimation() != nullptr && GetFaction() != nullptr && GetModelUpdater() != nullptr;
}

CAnimationComponent* CAttackComponent::GetAnimation() const { return Live<CAnimationComponent>(m_Animation); }
CFactionComponent* CAttackComponent::GetFaction() const { return Live<CFactionComponent>(m_Faction); }
CMovementComponent* CAttackComponent::GetMovement() const { return Live<CMovementComponent>(m_Movement); }
CModelUpdaterComponent* CAttackComponent::GetModelUpdater() const {
    return Live<CModelUpdaterComponent>(m_ModelUpdater);
}

// Reads no parameters of its own and leaves the cursor at the start of the block.
void CAttackComponent::SetParams(base::file::CRntFile& params) { params.Seek(0, 0); }

// Clears the flags and hit lists without the other steps of EndAttack: no end time is stored and
// no attack is withdrawn from the team manager.
void CAttackComponent::Reset() {
    ClearAttackState();
    ClearHitLists();
}

void CAttackComponent::Update(float fElapsed) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent::Update(fElapsed);
    if (GetAnimation() == nullptr) return;  // the class may not give the entity this component
    // The passes do not ask whether an attack is running; the keys on the current animation's
    // tracks decide whether a volume is tested.
    for (int32_t i = 0; i < E_VOLUME_COUNT; ++i) RunVolumePass(EVolume(i));
}

int32_t CAttackComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == kAnyEntityHitted) {
        message.m_Parameters.Seek(0, 0);
        // The answer is written from the start of the parameter block, over whatever the query
        // carried. The flag is not cleared by PlayAttackAnimation itself, so a hit can still be
        // reported after a follow-up attack started with bKeepAttack.
        message.m_Parameters.WriteFormat("b", m_bHitLanded ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

void CAttackComponent::OnCallback(int32_t iCallbackId, CProps& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    switch (iCallbackId) {
        case kEventEndAttack: EndAttack(); break;
        case kEventWarnReactions: WarnReactions(params); break;
        case kEventEndCheck: RunEndCheck(params); break;
        case kEventLaunchProjectile: LaunchProjectile(params); break;
        case kEventSphereNow: RunVolumeNow(E_VOLUME_SPHERE, params); break;
        case kEventBoxNow: RunVolumeNow(E_VOLUME_BOX, params); break;
        default: break;
    }
}

// ---- Attack start and end

bool CAttackComponent::PlayAttackAnimation(const CRntString& sName, bool bForce, bool bKeepAttack) {
    CAnimationComponent* pAnim = GetAnimation();
    // Without an animation no attack can play.
    if (pAnim == nullptr) return false;
    // A key of this track at the current frame bars a new attack, before any state has changed.
    if (pAnim->HasEventAt(kIgnoreAddAttack, pAnim->GetCurrentFrame())) return false;
    const bool bSavedKeep = m_bKeepAttack;
    // An end event that arrives while SetAction runs reaches EndAttack or RunEndCheck, and both
    // return at once while this flag is set. That is how a follow-up attack can replace the old
    // one without ending it.
    m_bKeepAttack = bKeepAttack;
    const bool bStarted = pAnim->SetAction(sName, bForce, false, true) != nullptr;
    // Restored before the result is looked at, so a failed start leaves the flag as it was, and a
    // nested call gives the outer one its own value back.
    m_bKeepAttack = bSavedKeep;
    if (!bStarted) return false;
    // Set only after SetAction: an EndAttack during that call would clear m_bAttackRunning again.
    // A failed start keeps the previous attack's name.
    m_sCurrentAttack = sName;
    m_bAttackRunning = true;
    ClearHitLists();
    return true;
}

// Reached from the end event and from RunEndCheck. It does not ask whether an attack is running,
// so each call that gets past the flag stores a new end time and withdraws the owner's attack
// again.
void CAttackComponent::EndAttack() {
    if (m_bKeepAttack) return;
    m_fLastAttackEnd = base::global::GetGameTime();
    ClearAttackState();
    PROJECT_ASSERT(m_pOwner != nullptr);
    CTeamManager::GetInstance()->WithdrawAttack(m_pOwner);
}

// Does nothing here; the cast only keeps the unused parameter from raising a warning.
void CAttackComponent::OnAttackFailed(bool bHard) { (void)bHard; }

int32_t CAttackComponent::ApplyDamageTo(CEntity* pTarget, SDamageInfo& info, SActiveDamageEvent& state) {
    (void)state;
    CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    if (pLife == nullptr) return CLifeComponent::E_HIT_REFUSED;  // the class may not give the entity this component
    // A dead target refuses the hit unless it is a groundbreaker one, which goes on to ReceiveHit
    // like a hit on a living target.
    if (pLife->GetLifeState() == CLifeComponent::E_LIFE_DEAD && !info.m_bGroundbreaker)
        return CLifeComponent::E_HIT_REFUSED;
    return pLife->ReceiveHit(info);
}

// Forgetting the current event matters as much as emptying the lists: the next RunVolumePass then
// sees a range still under way as a new one, and starts its sample afresh.
void CAttackComponent::ClearHitLists() {
    for (SActiveDamageEvent& state : m_aVolumes) {
        state.m_HitList.Clear();
        state.m_pCurrentEvent = nullptr;
        state.m_pProps = nullptr;
    }
}

// Touches only the two flags. m_sCurrentAttack keeps the last name, and the hit lists wait for
// ClearHitLists or a change of range.
void CAttackComponent::ClearAttackState() {
    m_bAttackRunning = false;
    m_bHitLanded = false;
}

// ---- Volume passes

void CAttackComponent::RunVolumePass(EVolume eVolume) {
    // Indexed by EVolume, so the order must follow that enumeration: sphere, box, bone to bone.
    static const CRntString* const kTracks[E_VOLUME_COUNT] = {&kSphereTrack, &kBoxTrack, &kBoneToBoneTrack};
    CAnimationComponent* pAnim = GetAnimation();
    // The volumes need the animation, the model's nodes and the faction lists.
    if (pAnim == nullptr || GetModelUpdater() == nullptr || GetFaction() == nullptr) return;
    SActiveDamageEvent& state = m_aVolumes[eVolume];
    CTrackRange* pRange = pAnim->FindEventAt(-1, *kTracks[eVolume]);
    const int32_t iFrame = pAnim->GetCurrentFrame();
    const CAction* pAction = pAnim->GetCurrentAction();
    // Covers entering a range, leaving it (null) and passing straight to another. Each range
    // starts with an empty hit list, so a target hit in one can be hit again in the next.
    if (pRange != state.m_pCurrentEvent) {
        state.m_pCurrentEvent = pRange;
        state.m_pProps = pRange != nullptr ? pRange->m_pValues : nullptr;
        state.m_HitList.Clear();
        state.ForgetSample();
        state.m_iLastProcessedFrame = iFrame;
    } else if (pRange != nullptr && iFrame < state.m_iLastProcessedFrame) {
        // The animation started over: a looping one keeps its sample.
        state.m_HitList.Clear();
        if (pAction == nullptr || !pAction->m_bLoop) {
            // Going back from frame 20 to frame 2 without a loop is a break in the motion; the
            // sample of frame 20 must not be paired with the pose at frame 2.
            state.ForgetSample();
            state.m_iLastProcessedFrame = iFrame;
        }
    }
    // Comes after the state update on purpose: leaving a range has to be recorded even though
    // there is nothing to test.
    if (pRange == nullptr || pRange->m_pValues == nullptr) return;  // the action may carry no such key
    CProps& props = *pRange->m_pValues;
    state.m_bDrawDebug = ReadBool(props, kDrawDebug, false);
    switch (eVolume) {
        case E_VOLUME_SPHERE: TestSphereHits(props); break;
        case E_VOLUME_BOX: TestBoxHits(props); break;
        default: TestBoneToBoneHits(props); break;
    }
}

// Tests a volume once, at the moment of the event, using the same state slot as RunVolumePass.
// With the current event set to null, a range of that volume still under way counts as new at the
// next pass and may hit its targets again.
void CAttackComponent::RunVolumeNow(EVolume eVolume, CProps& props) {
    SActiveDamageEvent& state = m_aVolumes[eVolume];
    state.m_pCurrentEvent = nullptr;
    state.m_pProps = &props;
    state.m_HitList.Clear();
    state.ForgetSample();
    if (eVolume == E_VOLUME_SPHERE) {
        TestSphereHits(props);
    } else {
        // OnCallback sends only sphere and box here; a bone-to-bone volume would be tested as a
        // box.
        TestBoxHits(props);
    }
    // The block is the event's, gone once the event returns.
    state.m_pProps = nullptr;
}

// ---- Events

void CAttackComponent::RunEndCheck(CProps& props) {
    if (m_bKeepAttack) return;
    CAnimationComponent* pAnim = GetAnimation();
    // Without an animation there is no next action to look at.
    if (pAnim == nullptr) return;
    const CAction* pNext = pAnim->GetNextAction();
    if (pNext == nullptr || pNext->m_sName.IsEmpty()) {
        const CAction* pCurrent = pAnim->GetCurrentAction();
        // With no next action, a looping action keeps the attack going; one that does not loop, or
        // no action at all, ends it.
        if (pCurrent == nullptr || !pCurrent->m_bLoop) EndAttack();
        return;
    }
    const CRntString sNext = ReadText(props, kNextAnim);
    const CRntString sNext2 = ReadText(props, kNextAnim2);
    // The attack goes on only into one of the two named actions: with "a" and "b" in the block, a
    // next action "b" keeps it and "idle" ends it. The next name is not empty here, so a text left
    // empty matches nothing.
    if (!(pNext->m_sName == sNext) && !(pNext->m_sName == sNext2)) EndAttack();
}

void CAttackComponent::WarnReactions(CProps& props) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int32_t iStrength = ReadInt(props, kStrength, 0);
    // A strength outside 0 to 2 warns nobody.
    if (iStrength < 0 || iStrength > 2) return;
    const float fDistance = ReadFloat(props, kDistance, 0.0f);
    const bool bWide = ReadBool(props, kWideAttack, false);
    const bool bUnbreakable = ReadBool(props, kUnbreakableOrGuardbreaker, false);
    const bool bResetCounter = ReadBool(props, kResetCounterAttack, false);
    const bool bHitUp = ReadBool(props, kHitUp, false);
    const CMovementComponent* pMovement = GetMovement();
    // Only the sign of x counts. Without a movement component it is 0, which satisfies both side
    // tests below, so reactions on either side are warned.
    const float fFacing = pMovement != nullptr ? pMovement->GetFacingDirection().x : 0.0f;
    CEntity* pAttacker = m_pOwner;
    const CVector3D vFrom = pAttacker->GetPosition();
    CReactionRegistry::ForEach([&](CReactionComponent* pReaction) {
        CEntity* pOwner = pReaction->GetOwner();
        if (pOwner == nullptr || pOwner == pAttacker) return;
        const CVector3D d = pOwner->GetPosition() - vFrom;
        // Facing x = 1, an entity at d.x = 2 is on the side and one at d.x = -2 is not; d.x = 0
        // passes whichever way the attacker faces.
        const bool bOnSide = (d.x >= 0.0f && fFacing >= 0.0f) || (d.x <= 0.0f && fFacing <= 0.0f);
        // Squares are compared, so the root is taken only for those who are warned. The limit is
        // inclusive: d = (3, 4, 0) has 25 against a distance of 5 and is still warned.
        if (!bOnSide || d.SquaredLength() > fDistance * fDistance) return;
        pReaction->React(pAttacker, iStrength, bWide, d.Length(), bUnbreakable, bResetCounter, bHitUp);
    });
}

void CAttackComponent::LaunchProjectile(CProps& props) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    CModelUpdaterComponent* pModel = GetModelUpdater();
    // The snake flies at the player from a bone of the model.
    if (pPlayer == nullptr || pModel == nullptr) return;
    CRntString sBone = ReadText(props, kBone);
    if (sBone.IsEmpty()) sBone = kSnakeDefaultBone;
    // Starts from the owner's position, so the launch point has a defined value before the bone is
    // looked up.
    CVector3D vLaunch = m_pOwner->GetPosition();
    pModel->GetNodePosition(vLaunch, base::global::CStrId(sBone.CStr()));
    const float fSpeed = ReadFloat(props, kSpeed, kSnakeDefaultSpeed);

    CEntity* pSnake =
        CCharClassManager::GetInstance()->CreateEntity(kSnakeClass, kSnakeName, false, true, false, false);
    PROJECT_GUARD(pSnake != nullptr, "combat");
    // Without a scenario (tests, tools) the snake stands alone.
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pSnake);
    // Aimed once, at where the player stands now and from the bone rather than from the owner's
    // position.
    const CVector3D vDirection = (pPlayer->GetPosition() - vLaunch).GetNormalized();
    // Turns the snake about the vertical axis only: a direction along +z gives 0 and along +x
    // about 1.571. The height difference stays in the velocity but does not tilt the entity.
    pSnake->SetDirection(CVector3D(0.0f, std::atan2(vDirection.x, vDirection.z), 0.0f));
    pSnake->SetPosition(false, vLaunch);

    SDamageInfo info;
    info.m_fDamage = kSnakeDamage;
    info.m_iStrength = kSnakeStrength;
    info.m_bUnbreakable = true;
    info.m_bDodgeableOnFloor = true;
    info.m_bNoDamage = true;
    // The hit names the snake as its attacker; the component's owner travels separately, through
    // SetOwner and SetInstigator below.
    info.m_pAttacker = pSnake;
    // A snake class without a thrown-weapon movement is only made and placed.
    CThrowingWeaponMovement* pMovement = CThrowingWeaponMovement::Of(pSnake);
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    pMovement->SetOwner(m_pOwner);
    pMovement->m_DamageInfo = info;
    pMovement->SetMoveDirection(vDirection);
    // The direction has unit length, so the speed scales it directly: (0.6, 0, 0.8) at 100 gives
    // (60, 0, 80).
    pMovement->m_vVelocity = vDirection * fSpeed;
    // Drops forces already on the movement, so that they do not act on the velocity just set.
    pMovement->m_lForces.Clear();
    pMovement->m_fMass = 50.0f;
    pMovement->m_fLifeTime = 4.0f;
    pMovement->m_bBoxCollision = false;
    pSnake->SetFlagBits(0);
    pMovement->SetInstigator(m_pOwner);
    // The target comes from the owner's current target, whereas the flight direction was worked
    // out from the player's position.
    pMovement->SetTarget(m_pOwner->GetCurrentTarget());
}
