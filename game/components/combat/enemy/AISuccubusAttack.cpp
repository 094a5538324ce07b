// CAISuccubusAttack: the teleport, the shield, the snakes, the ray and the droppings.
#include "game/components/combat/enemy/AISuccubusAttack.h"

#include <strings.h>

#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/math/Random.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/combat/attack/AttackEventKeys.h"
#include "game/components/combat/enemy/ShockWaveComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/objects/hazards/SuccubusShieldMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"
#include "game/components/objects/weapons/ThrownProjectileLaunch.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace attack_keys;

// Numbered callbacks drive the launches: OnCallback turns an event id into a snake, a ray or a
// dropping. The teleport works in two steps through m_vTeleportPoint: StoreTeleportPoint fills it
// and AppearAtTeleportPoint moves the owner there, while LaunchSnake aims at the same point, so a
// store has to come before either. The shield and the ray are entities of their own behind weak
// references, so the methods fetch them again and test for null. ShowShield sets the shield's
// remaining strength, OnShieldHit wears it down, and DestroyShield lets the entity go and tells
// the AI state.
DEFINE_TYPE(CAISuccubusAttack) {}

namespace {

constexpr float kFullTurn = 6.2831855f;
// Compared with the summed angle steps in ChooseTeleportPoint: 62 steps of 0.1 give 6.2 and go on,
// the 63rd gives 6.3 and ends the ring.
constexpr float kSweepEnd = 6.28f;
// A quarter turn in radians, used with either sign to face right or left.
constexpr float kYaw = 1.57f;
constexpr float kShieldOverlayTime = 0.3f;
const CRntString kDefaultBone("DC_Root");

// Requests the entity's action, forced; nothing without an animation component.
void Play(CEntity* pEntity, const char* szAction) {
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity))
        pAnimation->SetAction(CRntString(szAction), true, false, true);
}

// The launch point of a projectile: the node named by "Bone" in the event's properties, or DC_Root
// when that is empty. vPoint starts as the owner's position, so a lookup that writes nothing
// leaves that as the result.
CVector3D NodeOf(const CModelUpdaterComponent& model, CProps& props, const CEntity& owner) {
    CRntString sBone = ReadText(props, CRntString("Bone"));
    if (sBone.IsEmpty()) sBone = kDefaultBone;
    CVector3D vPoint = owner.GetPosition();
    model.GetNodePosition(vPoint, base::global::CStrId(sBone.CStr()));
    return vPoint;
}

}  // namespace

CAISuccubusAttack::~CAISuccubusAttack() { m_Ray.Reset(); }

// Looks in the "ATTACK" slot by class name, then lets From check the type before the cast, so
// another kind of attack component gives null.
CAISuccubusAttack* CAISuccubusAttack::Of(const CEntity* pEntity) {
    if (pEntity == nullptr) return nullptr;  // no entity given
    return From(pEntity->GetComponentOfClass(CRntString("ATTACK"), "CAISuccubusAttack"));
}

bool CAISuccubusAttack::IsSnakeBusy() const {
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(GetLinkedSnake());
    return pModel != nullptr && pModel->IsEnabled();
}

void CAISuccubusAttack::Update(float fElapsed) {
    CAIAttackComponent::Update(fElapsed);
    // IsSnakeBusy also guards the dereference: it is true only when a model updater was found on
    // the linked entity.
    if (IsSnakeBusy()) GetLinkedSnake()->Update(fElapsed, false);
    // The electrify lines are debug drawing only, which draws nothing.
}

int32_t CAISuccubusAttack::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == "CanGrabShield") {
        message.m_Parameters.Seek(0, 0);
        // The answer travels back in the message's own parameters, as 1 or 0, and the base class
        // does not see this query.
        message.m_Parameters.WriteFormat("b", CanGrabShield() ? 1 : 0);
        return E_MESSAGE_HANDLED;
    }
    return CAIAttackComponent::OnMessage(message);
}

void CAISuccubusAttack::OnCallback(int32_t iCallbackId, CProps& params) {
    // The base handles every id first, including the four below, so its own reactions come before
    // a launch.
    CAIAttackComponent::OnCallback(iCallbackId, params);
    switch (iCallbackId) {
        case kEventSnake: LaunchSnake(params); break;
        case kEventRay: LaunchRay(); break;
        case kEventRayEnd:
            if (CEntity* pRay = m_Ray.Get()) pRay->Destroy();
            // Clearing the reference lets the next kEventRay launch again, as LaunchRay does
            // nothing while a ray is held.
            m_Ray.Reset();
            break;
        case kEventDropping: LaunchDropping(params); break;
        default: break;
    }
}

// Needs a shield whose strength has run out. The negated comparison treats exactly 0 as run out,
// which is the value OnShieldHit leaves after a break.
bool CAISuccubusAttack::CanGrabShield() const {
    return GetShield() != nullptr && !(m_fShieldLeft > 0.0f) && IsShieldGrabbable();
}

// ---- Teleport

void CAISuccubusAttack::StoreTeleportPoint() {
    // Without a target the point stored earlier stays in place.
    const CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    const CAnimationComponent* pAnimation = GetAnimation();
    // During the snake attack the point serves as the aim of LaunchSnake, so it is the target's
    // exact position at this moment and not a free place beside it.
    if (pAnimation != nullptr && pAnimation->CurrentActionNameContains("attacksnake")) {
        m_vTeleportPoint = pTarget->GetPosition();
        return;
    }
    m_vTeleportPoint = ChooseTeleportPoint();
}

// Tries points on growing rings around a centre ahead of the target and takes the first that
// passes the tests. A missing or dead target, or a search without a find, gives the owner's own
// position, so the teleport then stays where she is.
CVector3D CAISuccubusAttack::ChooseTeleportPoint() const {
    const CVector3D vOwn = m_pOwner->GetPosition();
    CEntity* pTarget = m_pOwner->GetCurrentTarget();
    const CLifeComponent* pLife = CLifeComponent::Of(pTarget);
    const CMovementComponent* pTargetMovement =
        pTarget != nullptr ? pTarget->GetPlayerMovement<CMovementComponent>() : nullptr;
    if (pLife == nullptr || pTargetMovement == nullptr || pLife->IsDead()) return vOwn;
    const CVector3D vPlayer = pTarget->GetPosition();
    const CVector3D v = pTargetMovement->GetFacingDirection();
    // The rings are centred 100 units along the target's facing: a target at x 0 facing +x puts
    // the centre at x 100, and the first ring, of radius 50, covers x 50 to 150.
    const CVector3D vCentre = vPlayer + v * kSearchAhead;
    const CScenario* pScenario = world::GetScenario();
    const CMovementComponent* pOwnMovement = GetMovement();
    float fRadius = kSearchRadius;
    // A random start angle keeps the first free point from being the same one each time.
    float fAngle = base::math::RandomRange(0.0f, kFullTurn);
    float fSweep = 0.0f;
    // Radii run 50, 70, 90 up to 490, which makes 23 rings of 63 angles, so a failed search costs
    // up to 1449 candidates.
    while (fRadius < kSearchLimit) {
        const CVector3D q = vCentre + CVector3D(fRadius * std::cos(fAngle), fRadius * std::sin(fAngle), 0.0f);
        // A wide ring also reaches behind the target, and those points are dropped here. When the
        // facing has no x part neither side matches, so no candidate passes and the owner's
        // position is returned.
        const bool bAhead = (v.x < 0.0f && q.x < vPlayer.x) || (v.x > 0.0f && q.x > vPlayer.x);
        // The cheap comparisons come first, so the scenario is queried only for points above and
        // ahead of the target. The rest must hold together: room for the owner's radius, a clear
        // path to the target, and a floor more than 250 units below. The result keeps the owner's
        // z, so the teleport moves only in x and y.
        if (q.y > vPlayer.y && bAhead &&
            (pScenario == nullptr || pScenario->SphereTestAny(q, m_pOwner->GetRadius(), nullptr) == nullptr) &&
            IsScenarioPathClear(q, vPlayer, *m_pOwner, nullptr) &&
            (pOwnMovement == nullptr || pOwnMovement->GetFloorDistanceBelow(q, kFloorProbe) > kMinFloorDrop))
            return CVector3D(q.x, q.y, vOwn.z);
        fAngle += kSearchStep;
        fSweep += kSearchStep;
        // Only the sweep restarts with a new ring; the angle runs on from where the last ring
        // stopped.
        if (fSweep >= kSweepEnd) {
            fRadius += kSearchGrowth;
            fSweep = 0.0f;
        }
    }
    return vOwn;
}

void CAISuccubusAttack::AppearAtTeleportPoint() {
    // The move has to come before the side test below, which compares the owner's new x with the
    // target's.
    m_pOwner->SetPosition(false, m_vTeleportPoint);
    Play(m_pOwner, "appear");
    const CEntity* pTarget = m_pOwner->GetCurrentTarget();
    if (pTarget == nullptr) return;  // no target at the moment
    // The entity's turn sets the movement's facing with it.
    const bool bRightOfTarget = m_pOwner->GetPosition().x > pTarget->GetPosition().x;
    // Standing at x 300 with the target at x 200 gives a yaw of -1.57, which faces left, towards
    // the target. An equal x counts as the left side and faces right.
    m_pOwner->SetDirection(CVector3D(0.0f, bRightOfTarget ? -kYaw : kYaw, 0.0f));
}

// ---- Shield

void CAISuccubusAttack::CreateShield() {
    // An existing shield is left as it is, strength included, so repeated calls are harmless.
    if (GetShield() != nullptr) return;
    CEntity* pShield = CCharClassManager::GetInstance()->CreateEntity(CRntString("succubusshield"),
                                                                      CRntString("shield"), true, true, true, false);
    if (pShield == nullptr) return;  // the class is not loaded
    if (CScenario* pScenario = world::GetScenario()) pScenario->AddEntity(pShield);
    // The shield's movement gets its host by name, not by pointer.
    if (CSuccubusShieldMovement* pMovement = CSuccubusShieldMovement::From(
            pShield->GetComponentOfClass(CRntString("MOVEMENT"), "CSuccubusShieldMovement")))
        pMovement->m_sHostName = m_pOwner->GetName();
    // Hidden until ShowShield, so a shield can exist and be active without being seen.
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pShield)) pModel->SetVisible(false);
    m_Shield.Assign(pShield->GetWeakRefTarget());
    m_bShieldActive = true;
    m_bShieldShown = false;
    // Filled from the last strength given to ShowShield, or from the default of 500 before the
    // first call.
    m_fShieldLeft = m_fShieldStrength;
    pShield->Update(0.0f, false);
    // Placed after the zero-time update, so this position stands whatever that update did to it.
    pShield->SetPosition(false, m_pOwner->GetVisualPosition());
}

void CAISuccubusAttack::ShowShield(bool bAppear, float fStrength) {
    CreateShield();
    // Set after CreateShield, which fills a new shield from the old strength: a first call with
    // 300 goes from 500 to 300 here. An existing shield is refilled too. The strength is kept even
    // when no shield could be made.
    m_fShieldStrength = fStrength;
    m_fShieldLeft = fStrength;
    CEntity* pShield = GetShield();
    if (pShield == nullptr) return;  // the class may not give the entity this component
    pShield->SetPosition(false, m_pOwner->GetPosition());
    pShield->SetOwnerEntityName(m_pOwner->GetName());
    Play(pShield, bAppear ? "appear" : "loop");
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pShield)) pModel->SetVisible(true);
    m_bShieldShown = true;
}

// Lets go of the shield instead of destroying its entity: GetShield returns null from here on, so
// a new shield can be created at once. A second call finds no shield and returns early, so the AI
// state hears of the end once per shield.
void CAISuccubusAttack::DestroyShield() {
    CEntity* pShield = GetShield();
    if (pShield == nullptr) return;  // the class may not give the entity this component
    m_bShieldActive = false;
    Play(pShield, "destroy");
    // The AI's mode 4 ("elevate" and "DestroyFakeSuccubuses") is set by no AI state: never here.
    m_Shield.Reset();
    m_bShieldShown = false;
    if (CAIComponent* pAI = CAIComponent::Of(m_pOwner)) {
        if (CAIState* pState = pAI->GetCurrentState()) pState->OnAttackEnded();
    }
}

void CAISuccubusAttack::OnShieldHit(float fDamage) {
    CEntity* pShield = GetShield();
    if (pShield == nullptr) return;  // the class may not give the entity this component
    // The effect and the script call come before the strength is looked at, so they run for each
    // hit that reaches an existing shield.
    CGameManager::Get().PlayLogicFXPreset(CRntString("SUCCUBUS_DAMAGE_TO_SHIELD"), CVector3D());
    CallLuaFunction("Succubus.OnShieldHit", "s", m_pOwner->GetName().CStr());
    if (!(m_fShieldLeft > 0.0f) && IsShieldGrabbable()) return;
    // With 120 left, a hit of 50 leaves 70 and only flashes the overlay; a further hit of 100
    // gives -30, which is set to 0 and goes on to the broken loop and the script call.
    m_fShieldLeft -= fDamage;
    if (CFXComponent* pEffects = pShield->GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS))
        pEffects->ShowOverlayModel(kShieldOverlayTime);
    if (m_fShieldLeft > 0.0f) return;
    m_fShieldLeft = 0.0f;
    Play(pShield, "selectedloop");
    CallLuaFunction("Succubus.CheckFirstShieldBreak", "s", m_pOwner->GetName().CStr());
}

// EndElectrify clears only the flag, so the three points keep their last values until the next
// start.
void CAISuccubusAttack::StartElectrify(const CVector3D& vA, const CVector3D& vB, const CVector3D& vC) {
    m_avElectrify[0] = vA;
    m_avElectrify[1] = vB;
    m_avElectrify[2] = vC;
    m_bElectrify = true;
}

void CAISuccubusAttack::ClearProjectiles() {
    CGameManager& manager = CGameManager::Get();
    const CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return;  // no scenario, no projectiles
    // Collected first: destroying may change the scenario's list.
    CGameManager::TEntityList doomed;
    for (CEntity* pEntity : pScenario->GetEntities()) {
        if (pEntity == nullptr) continue;
        const CRntString* pClass = pEntity->GetCharClassName();
        // The class name is compared without regard to case. Other entities are caught by their
        // shock wave component, whatever their class.
        const bool bSnake = pClass != nullptr && strcasecmp(pClass->CStr(), "succubussnake") == 0;
        if (bSnake || CShockWaveComponent::Of(pEntity) != nullptr) doomed.PushBack(pEntity);
    }
    for (CEntity* pEntity : doomed) manager.DestroyEntity(pEntity);
}

// ---- Snake, ray and dropping

void CAISuccubusAttack::LaunchSnake(CProps& props) {
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    if (pModel == nullptr) return;  // the class may name no model
    const CVector3D vLaunch = NodeOf(*pModel, props, *m_pOwner);
    const float fSpeed = ReadFloat(props, CRntString("Speed"), 100.0f);
    CEntity* pSnake = MakeProjectile("succubussnake", "snake", true, true, vLaunch);
    if (pSnake == nullptr) return;  // its class may be missing from the data
    Play(pSnake, "attacksnake");
    // The aim is the stored point, not the target's present position, so a target that moves after
    // the store can get out of the line.
    const CVector3D d = (m_vTeleportPoint - vLaunch).GetNormalized();
    const float fTurn = std::atan2(-d.y, d.x);
    // The model's yaw depends on the side: d (0.6, 0.8) gives a turn and yaw of -0.93, while d
    // (-0.6, -0.8) gives a turn of 2.21 and a yaw of 1.57 - 2.21 = -0.64. An x of exactly 0 takes
    // the second form.
    const float fYaw = d.x > 0.0f ? fTurn : kYaw - fTurn;
    pSnake->SetDirection(CVector3D(kYaw, 0.0f, fYaw));
    CThrowingWeaponMovement* pMovement =
        CThrowingWeaponMovement::From(pSnake->GetComponentOfClass(CRntString("MOVEMENT"), "CSuccubusSnakeProjectile"));
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SProjectileLaunch launch;
    launch.m_pOwner = m_pOwner;
    launch.m_pInstigator = m_pOwner;
    launch.m_pTarget = m_pOwner->GetCurrentTarget();
    launch.m_fMass = 50.0f;
    launch.m_fTimeToLive = 4.0f;
    launch.m_vDirection = d;
    // d has length 1, so Speed alone sets the pace: 100 along (0.6, -0.8) gives (60, -80).
    launch.m_vVelocity = d * fSpeed;
    launch.m_Damage.m_fDamage = 10.0f;
    launch.m_Damage.m_iStrength = 1;
    launch.m_Damage.m_bUnbreakable = true;
    launch.m_Damage.m_bDodgeableOnAir = true;
    launch.m_Damage.m_bDodgeableOnFloor = true;
    launch.m_Damage.m_pAttacker = m_pOwner;
    LaunchThrownProjectile(*pMovement, launch);
}

void CAISuccubusAttack::LaunchRay() {
    // One ray at a time: a repeated event is ignored until the held ray is gone.
    if (m_Ray.Get() != nullptr) return;
    CEntity* pRay = CCharClassManager::GetInstance()->CreateEntity(CRntString("succubusray"), CRntString("ray"), true,
                                                                   true, true, false);
    if (pRay == nullptr) return;  // the class is not loaded
    // Stored before the camera checks, so when one of them returns early the ray is still held and
    // kEventRayEnd can destroy it. Only the shake is skipped.
    m_Ray.Assign(pRay->GetWeakRefTarget());
    CGameManager& manager = CGameManager::Get();
    CEntity* pCamera = world::GetCamera();
    if (pCamera == nullptr || pCamera->GetCachedComponentAs<CCameraComponent>(E_CACHED_CAMERA) == nullptr)
        return;  // no game camera (tools, tests)
    CLogicFXPreset* pPreset = manager.GetPooledLogicFXPreset();
    if (pPreset == nullptr) return;  // made by the game manager's start-up
    pPreset->m_sClass = "CCameraFX_RandShake";
    pPreset->m_fShakeTime = 0.5f;
    pPreset->m_fShakeDistance = 30.0f;
    pPreset->m_fShakeTwist = 0.1f;
    pPreset->m_fShakeTimeStep = 0.1f;
    pPreset->m_fPadVibrationTime = 0.375f;
    pPreset->m_fLowActSpeed = 0.6f;
    pPreset->m_fHiActSpeed = 0.6f;
    pPreset->m_fSmallActSpeed = 0.6f;
    pPreset->m_fLargeActSpeed = 0.6f;
    manager.ApplyLogicFXPreset(pPreset, CVector3D());
}

void CAISuccubusAttack::LaunchDropping(CProps& props) {
    const CModelUpdaterComponent* pModel = GetModelUpdater();
    if (pModel == nullptr) return;  // the class may name no model
    CVector3D vAt = NodeOf(*pModel, props, *m_pOwner);
    // Shifts the launch point sideways in world x, whichever way the owner faces.
    vAt.x += ReadFloat(props, CRntString("Bone Position Offset X"), 0.0f);
    const float fSpeed = ReadFloat(props, CRntString("Speed"), 100.0f);
    CEntity* pDropping = MakeProjectile("succubusshit", "shit", true, true, vAt);
    if (pDropping == nullptr) return;  // its class may be missing from the data
    // Takes whatever sits in the "MOVEMENT" slot and lets From check it, where LaunchSnake asks
    // for one class by name.
    CThrowingWeaponMovement* pMovement =
        CThrowingWeaponMovement::From(pDropping->GetComponent<CComponent>(CRntString("MOVEMENT")));
    if (pMovement == nullptr) return;  // the class may not give the entity this component
    SProjectileLaunch launch;
    launch.m_pOwner = m_pOwner;
    // The launch carries no damage of its own and ignores entities.
    launch.m_bSetDamage = false;
    // Speed keeps its sign along y, so a value of -100 moves the dropping down, while the
    // direction is fixed downwards.
    launch.m_vVelocity = CVector3D(0.0f, fSpeed, 0.0f);
    launch.m_vDirection = CVector3D(0.0f, -1.0f, 0.0f);
    launch.m_bCollideWithEntities = false;
    LaunchThrownProjectile(*pMovement, launch);
}
