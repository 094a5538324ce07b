// CAwkwardMorvanePastMovement: the launch step, the lane draw and the shots.
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"

#include <cstring>

#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Random.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/objects/hazards/MorvaneTurdMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// The shot's class, its entity name and the scenery entity.
constexpr const char* kShotClass = "morvaneturd";
constexpr const char* kShotName = "turdy";
constexpr const char* kSceneryEntity = "LE_WholeScenario";
// Where a shot starts, from the boss.
const CVector3D kShotOffset(100.0f, 0.0f, 0.0f);

// Pitches of the four slots: 20, 110, 200 and 290 degrees for the left side; 250, -20,
// 70 and 160 for the right.
constexpr float kLeftAngles[] = {0.34906587f, 1.9198622f, 3.4906586f, 5.0614548f};
constexpr float kRightAngles[] = {4.3633232f, -0.34906587f, 1.2217305f, 2.7925268f};
constexpr int32_t kSlotCount = 4;
// The largest slot draw (its integer part is the slot).
constexpr float kMaxSlotDraw = 3.99f;
// The lane draw's range and the middles of the next unit interval.
constexpr float kLaneRange = 4.0f;
constexpr float kNextLaneMiddle[] = {1.5f, 2.5f, 3.5f, 0.5f};

// The unit interval of a lane value: 0 to 3, the last one open above.
int32_t LaneInterval(float fValue) { return fValue >= 3.0f ? 3 : static_cast<int32_t>(fValue); }

}  // namespace

DEFINE_TYPE(CAwkwardMorvanePastMovement) {}

CAwkwardMorvanePastMovement::CAwkwardMorvanePastMovement() = default;

CAwkwardMorvanePastMovement::~CAwkwardMorvanePastMovement() {
    m_Shots.Clear();
    m_LastShot.Reset();
    m_SmartObject.Reset();
}

bool CAwkwardMorvanePastMovement::BindSiblings() {
    const bool bResult = CDummyMovement::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_SmartObject.Get() == nullptr) {
        CComponent* pSmartObject = m_pOwner->GetComponentOfClass(CRntString("SMARTOBJECT"), "CSmartObjectComponent");
        m_SmartObject.Assign(pSmartObject != nullptr ? pSmartObject->GetWeakRefTarget() : nullptr);
    }
    return bResult;
}

void CAwkwardMorvanePastMovement::PreBeginPlay() {
    CDummyMovement::PreBeginPlay();
    // A boss without a smart object has nothing to switch off.
    if (auto* pSmartObject = static_cast<CComponent*>(m_SmartObject.Get())) pSmartObject->SetEnabled(false);
}

void CAwkwardMorvanePastMovement::Reset() {
    CDummyMovement::Reset();
    ResetLaunches();
}

void CAwkwardMorvanePastMovement::ResetLaunches() {
    m_fLaunchTimer = 0.0f;
    m_iLaunchCount = 0;
    m_fLaneValue = kInitialLane;
    m_fSide = 0.0f;
    m_LastShot.Reset();
}

void CAwkwardMorvanePastMovement::SetEnabled(bool bEnabled) {
    const bool bChanged = bEnabled != IsEnabled();
    CDummyMovement::SetEnabled(bEnabled);
    if (!bChanged) return;
    for (const base::global::CWeakPtr<CEntity>& shot : m_Shots) {
        if (CEntity* pShot = shot.Get()) pShot->Destroy();
    }
    m_Shots.Clear();
    ResetLaunches();
}

void CAwkwardMorvanePastMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = base::math::WrapAngles(entity.GetDirection());
    entity.StoreTransform(m_vPreviousPosition, CVector3D(0.0f, kYaw, 0.0f));

    LaunchStep(fStep);

    // A level without the scenery entity scrolls nothing.
    if (CEntity* pScenery = IEntityRegistry::Get().FindEntity(CRntString(kSceneryEntity))) {
        pScenery->StorePosition(pScenery->GetPosition() + CVector3D(-kScrollSpeed * fStep, 0.0f, 0.0f));
    }
}

void CAwkwardMorvanePastMovement::LaunchStep(float fStep) {
    const CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // no player (between levels, or not made yet)
    const bool bNear = (m_pOwner->GetPosition() - pPlayer->GetPosition()).Length() < kNearDistance;
    // Near the player the last shot must be gone first.
    if (bNear && m_LastShot.Get() != nullptr) return;

    m_fLaunchTimer -= fStep;
    if (m_fLaunchTimer > 0.0f) return;
    m_fLaunchTimer = kLaunchPeriod;
    m_fSide = m_fSide >= 0.0f ? -1.0f : 1.0f;
    m_fLaneValue = PickLane();
    ++m_iLaunchCount;
    const int32_t iSlot = static_cast<int32_t>(base::math::RandomRange(0.0f, kMaxSlotDraw));
    CEntity* pShot = LaunchShot(m_fSide < 0.0f ? "looprightinit" : "loopleftinit", kShotSpeed, 0.0f, iSlot);
    if (bNear && pShot != nullptr) m_LastShot.Assign(pShot->GetWeakRefTarget());
}

void CAwkwardMorvanePastMovement::OnShotWentPast(const CEntity& shot) {
    if (m_LastShot.Get() == &shot) m_LastShot.Reset();
}

float CAwkwardMorvanePastMovement::PickLane() const {
    const float fDraw = static_cast<float>(base::math::Rand()) / static_cast<float>(base::math::kRandMax) * kLaneRange;
    return PickLaneFrom(m_fLaneValue, fDraw);
}

float CAwkwardMorvanePastMovement::PickLaneFrom(float fLaneValue, float fDraw) {
    if (fLaneValue < 0.0f) return fDraw;
    const int32_t iLane = LaneInterval(fLaneValue);
    return LaneInterval(fDraw) == iLane ? kNextLaneMiddle[iLane] : fDraw;
}

float CAwkwardMorvanePastMovement::ShotAngle(const char* pActionName, int32_t iSlot) {
    PROJECT_ASSERT(pActionName != nullptr);
    const bool bLeft = std::strstr(pActionName, "left") != nullptr;
    const float* pAngles = bLeft ? kLeftAngles : kRightAngles;
    // Any other slot takes the first angle of the left side, the second of the right.
    if (iSlot < 0 || iSlot >= kSlotCount) return bLeft ? kLeftAngles[0] : kRightAngles[1];
    return pAngles[iSlot];
}

CEntity* CAwkwardMorvanePastMovement::LaunchShot(const char* pActionName, float fSpeed, float fSpin, int32_t iSlot) {
    PROJECT_ASSERT(m_pOwner != nullptr && pActionName != nullptr);
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kShotClass));
    // A level without the shot's class launches nothing.
    if (pClass == nullptr) return nullptr;
    CEntity* pShot = pClasses->CreateEntityFromClass(true, CRntString(kShotName), pClass, true, true, false);
    PROJECT_GUARD(pShot != nullptr, "movement", nullptr);
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pShot);

    pShot->SetPosition(false, m_pOwner->GetPosition() + kShotOffset);
    pShot->SetDirection(CVector3D(ShotAngle(pActionName, iSlot), 0.0f, 0.0f));
    if (CMorvaneTurdMovement* pShotMovement =
            CMorvaneTurdMovement::From(pShot->GetComponentOfClass(CRntString("MOVEMENT"), "CMorvaneTurdMovement")))
        pShotMovement->Launch(CVector3D(-1.0f, 0.0f, 0.0f), m_pOwner, fSpin, fSpeed);
    if (CAnimationComponent* pShotAnimation = CAnimationComponent::Of(pShot)) {
        pShotAnimation->SetAction(CRntString(pActionName), true, false, false);
    }
    RequestAction("finalshot", false);
    // Shots already gone leave the list, so a long sequence does not grow it.
    for (auto* pNode = m_Shots.GetHead(); pNode != nullptr;) {
        auto* pNext = pNode->m_pNext;
        if (pNode->m_value.Get() == nullptr) m_Shots.RemoveNode(pNode);
        pNode = pNext;
    }
    m_Shots.PushBack(base::global::CWeakPtr<CEntity>(pShot->GetWeakRefTarget()));
    return pShot;
}
