// The grip point: its record, markers, questions, events and messages.
#include "game/components/combat/level/GripPointComponent.h"

#include <cmath>
#include <limits>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/EntityPathTests.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Runs a point the player can grip, either to swing from or to rappel down. The level record sets
// the angles, distances and script names, from which the approach box follows at once; Update
// computes the hang position and then the arc points when they are due. After that Update derives
// the state from the player, and SetState shows the matching marker and may write the state to the
// blackboard. In rappel mode the sign of the angle cosine carries the side through all the
// geometry. Grip and ungrip events call level functions and triggered actions, and bracket a
// change of camera values.
DEFINE_TYPE(CGripPointComponent) {}

namespace {

bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// acos of a cosine that data may put out of range.
float SafeAcos(float fCosine) { return std::acos(fCosine < -1.0f ? -1.0f : (fCosine > 1.0f ? 1.0f : fCosine)); }

}  // namespace

// Hands each marker back to the pool it came from and clears the slot. When the pools are gone,
// only the pointers are cleared.
CGripPointComponent::~CGripPointComponent() {
    // A component dying at shut-down finds the pools gone.
    CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr();
    for (engine::items::effect::IEffect*& pMarker : m_apMarkers) {
        if (pMarker != nullptr && pPools != nullptr) pPools->ReleaseEffect(pMarker, 0);
        pMarker = nullptr;
    }
}

CGripPointComponent* CGripPointComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CGripPointComponent>(CRntString("GRIP")) : nullptr;
}

CGripPointComponent* CGripPointComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CGripPointComponent*>(pComponent) : nullptr;
}

bool CGripPointComponent::Initialize() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    for (int32_t i = 0; i < 3; ++i) {
        // Only an empty slot asks the pool, so a repeated call does not take a second effect and
        // lose the first.
        if (m_apMarkers[i] == nullptr) m_apMarkers[i] = pPools->GetEffect(kMarkerPaths[i], 0);
        // A marker whose effect file is missing is simply not shown.
        if (m_apMarkers[i] == nullptr) continue;
        m_apMarkers[i]->SetVisible(false);
        m_apMarkers[i]->SetPosition(m_pOwner->GetPosition());
    }
    m_TriggeredActions.Bind(this, m_pOwner, GetScript());
    return true;
}

bool CGripPointComponent::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A script that is already bound stays; the component is looked up by name only while the weak
    // reference gives none.
    if (GetScript() == nullptr) {
        CComponent* pScript = m_pOwner->GetComponent<CScriptComponent>(CRntString("SCRIPT"));
        m_wpScript.Assign(pScript != nullptr ? pScript->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CGripPointComponent::SetScenarioParams(CRntFile& params) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    params.Seek(0, 0);
    // Flags are read as bytes and the side as an integer, then turned into members below; the
    // distances, swing speed and angle margin go straight into theirs.
    uint8_t uEnabled = 1, uRappel = 0, uGripAlways = 0, uUngripAlways = 0, uDamping = 0, uOnlyOnScreen = 0;
    int32_t iSide = 1;
    float fCosine = 1.0f, fSecond = 1.0f;
    char acOnGrip[CRntFile::kTextFieldSize] = {};
    char acOnUngrip[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("bbifffffssbbbbff", &uEnabled, &uRappel, &iSide, &fCosine, &fSecond, &m_fMinDistance,
                      &m_fRopeLength, &m_fReachDistance, acOnGrip, acOnUngrip, &uGripAlways, &uUngripAlways, &uDamping,
                      &uOnlyOnScreen, &m_fSwingSpeed, &m_fAngleMargin);
    // The save flag is an optional last byte; a record that ends before it means the state is not
    // saved.
    uint8_t uSaveState = 0;
    if (HasData(params)) params.ReadFormat("b", &uSaveState);

    m_bRappel = uRappel != 0;
    // The second cosine has to lie above 0 and below the first, otherwise it becomes the first.
    // With a first of 0.5, a second of 0.3 stays and 0.8 turns into 0.5. The negated comparisons
    // also catch NaN.
    if (!(fSecond > 0.0f) || !(fSecond < fCosine)) fSecond = fCosine;
    // For a rappel the side is folded into the sign: cosine 0.5 with side -1 is kept as -0.5, and
    // the geometry takes the absolute value back for the angle. A swing has no side, so its factor
    // is 1.
    const float fSide = m_bRappel ? float(iSide) : 1.0f;
    m_fAngleCosine = fCosine * fSide;
    m_fSecondAngleCosine = fSecond * fSide;
    m_sOnGripFunction = acOnGrip;
    m_sOnUngripFunction = acOnUngrip;
    m_bOnGripAlways = uGripAlways != 0;
    m_bOnUngripAlways = uUngripAlways != 0;
    m_bSwingDamping = uDamping != 0;
    m_bOnlyOnScreen = uOnlyOnScreen != 0;
    m_bSaveState = uSaveState != 0;

    // Comes after the save flag is set, because SetEnabled goes through SetState, which looks at
    // that flag.
    SetEnabled(uEnabled != 0);
    // Needs the reach, the signed cosine and the rappel flag from above.
    ComputeApproachBox();
    // Makes the next Update compute the hang position again from the new values.
    m_bHangPositionComputed = false;
    CGameManager& game = CGameManager::Get();
    game.AddAnimSetToLoad(CRntString("SWING"));
    if (m_bRappel) game.AddAnimSetToLoad(CRntString("RAPPEL"));
}

void CGripPointComponent::PreBeginPlay() {
    CComponent::PreBeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_bSaveState) {
        // Between levels there is no scenario section.
        CScenario* pScenario = world::GetScenario();
        CBlackboard::CSection* pSection =
            pScenario != nullptr ? world::GetGameBlackboard().GetSection(pScenario->GetScenarioID()) : nullptr;
        int32_t iState = 0;
        // Without a section or a stored value the state stays as it is.
        if (pSection != nullptr && pSection->GetInt(GetStateKey(), iState)) SetState(iState);
    }
    // Placed again because the owner may have moved since Initialize set the markers.
    for (engine::items::effect::IEffect* pMarker : m_apMarkers) {
        if (pMarker != nullptr) pMarker->SetPosition(m_pOwner->GetPosition());
    }
}

void CGripPointComponent::OnEnterScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    // Keeps the owner in the list once, which lets OnLeaveScenario return after removing one node.
    if (!pScenario->GetGripPoints().Contains(m_pOwner)) pScenario->GetGripPoints().PushBack(m_pOwner);
}

void CGripPointComponent::OnLeaveScenario(CScenario* pScenario) {
    PROJECT_ASSERT(m_pOwner != nullptr && pScenario != nullptr);
    CScenario::TEntityList& grips = pScenario->GetGripPoints();
    for (auto* pNode = grips.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (pNode->m_value == m_pOwner) {
            grips.RemoveNode(pNode);
            // Returns before the loop would step on from the removed node.
            return;
        }
    }
}

void CGripPointComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    // Enabling starts from inactive, not active; only Update, which knows where the player is, can
    // raise it further.
    SetState(bEnabled ? E_STATE_INACTIVE : E_STATE_HIDDEN);
}

void CGripPointComponent::SetState(int32_t iState) {
    // A value outside the range changes neither the current state nor the markers.
    if (iState >= E_STATE_HIDDEN && iState < E_STATE_COUNT) {
        m_iState = iState;
        ShowMarkers(iState);
    }
    if (m_bSaveState) StoreState(iState);
}

void CGripPointComponent::ShowMarkers(int32_t iState) {
    for (int32_t i = 0; i < 3; ++i) {
        // Marker i belongs to state i + 1, so at most one is visible and a state outside 1 to 3
        // hides them all.
        if (m_apMarkers[i] != nullptr) m_apMarkers[i]->SetVisible(iState == i + 1);
    }
}

void CGripPointComponent::StoreState(int32_t iState) const {
    CScenario* pScenario = world::GetScenario();
    // Between levels there is no scenario section to write.
    if (pScenario == nullptr || m_pOwner == nullptr) return;
    // The section is the scenario's id, so grips with equal names in different scenarios keep
    // separate values.
    world::GetGameBlackboard().SetInt(pScenario->GetScenarioID(), GetStateKey(), iState);
}

CRntString CGripPointComponent::GetStateKey() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // An owner named "Grip01" with the key "A" gives "Grip01_A_State". PreBeginPlay reads with the
    // same key, so changing its form cuts off values already stored.
    CRntString sKey(m_pOwner->GetName());
    sKey += "_";
    sKey += m_sKey;
    sKey += "_State";
    return sKey;
}

bool CGripPointComponent::IsInReach(const CVector3D& vPoint) const {
    // Compares squares to spare the root. The distance is taken from the hang position, which can
    // differ from the entity's, and a point exactly at the reach is outside.
    return (vPoint - m_vHangPosition).SquaredLength() < m_fReachDistance * m_fReachDistance;
}

bool CGripPointComponent::IsOnScreen() const {
    // The world leaves the coordinates alone when nothing projects the point.
    constexpr int kUnset = std::numeric_limits<int>::min();
    int iX = kUnset;
    int iY = kUnset;
    IEntityWorld::Get().WorldToScreen(m_vHangPosition, iX, iY);
    return iX != kUnset && iY != kUnset && IsInsideScreen(iX, iY);
}

bool CGripPointComponent::IsInAngleWindow(const CVector3D& vPoint, float fMargin, float fCosine) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D& vGrip = m_pOwner->GetPosition();
    // The angle of the line from the point up to the grip: straight below gives half pi, and a
    // point 100 left of and 100 below the grip gives 0.785.
    const float s = std::atan2(vGrip.y - vPoint.y, vGrip.x - vPoint.x);
    constexpr float kPi = 3.14159265f;
    if (!m_bRappel) {
        const float a = SafeAcos(fCosine);
        // The window is centred on straight below. A cosine of 0.5 and a margin of 0.1 accept
        // angles between 1.147 and 1.994; a larger cosine widens it.
        return a + fMargin < s && s < kPi - a - fMargin;
    }
    const float a = SafeAcos(std::fabs(fCosine));
    // A rappel accepts one half only: points left of the grip for a negative cosine, right of it
    // otherwise. Straight below is excluded on both sides, and the margin is not applied.
    return fCosine < 0.0f ? a < s && s < 0.5f * kPi : 0.5f * kPi < s && s < kPi - a;
}

bool CGripPointComponent::IsInApproachBox(const CVector3D& vPoint) const {
    return vPoint.x >= m_vApproachMin.x && vPoint.x <= m_vApproachMax.x && vPoint.y >= m_vApproachMin.y &&
           vPoint.y <= m_vApproachMax.y && vPoint.z >= m_vApproachMin.z && vPoint.z <= m_vApproachMax.z;
}

void CGripPointComponent::ComputeApproachBox() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D& e = m_pOwner->GetPosition();
    const float r = m_fReachDistance;
    if (!m_bRappel) {
        // The cosine of the clamped angle is the clamped cosine itself, so a reach of 1000 and a
        // cosine of 0.5 make the box 500 wide to each side. It hangs from the entity's height down
        // to the full reach.
        const float fWidth = r * std::cos(SafeAcos(m_fAngleCosine));
        m_vApproachMin = CVector3D(e.x - fWidth, e.y - r, e.z - kApproachHalfDepth);
        m_vApproachMax = CVector3D(e.x + fWidth, e.y, e.z + kApproachHalfDepth);
        m_vRappelDirection = CVector3D();
        return;
    }
    constexpr float kPi = 3.14159265f;
    const float a = SafeAcos(std::fabs(m_fAngleCosine));
    // The angle of the raised rope, below the horizontal: cosine 0.5 gives -1.047, down to the
    // right, and -0.5 gives -2.094, down to the left.
    const float fTheta = m_fAngleCosine > 0.0f ? -a : -kPi + a;
    const float fFar = e.x + r * std::cos(fTheta);
    // The far end may lie on either side of the grip, so the smaller and larger x are sorted out
    // here to keep the minimum below the maximum.
    m_vApproachMin = CVector3D(std::fmin(e.x, fFar), e.y - r, e.z - kApproachHalfDepth);
    m_vApproachMax = CVector3D(std::fmax(e.x, fFar), e.y, e.z + kApproachHalfDepth);
    const CVector3D u(std::cos(fTheta), std::sin(fTheta), 0.0f);
    // The rope's direction turned by a quarter, away from the grip's vertical and upwards. For
    // cosine 0.5 the rope is (0.5, -0.866) and the result (0.866, 0.5); for -0.5 it is the mirror
    // image, (-0.866, 0.5).
    m_vRappelDirection = m_fAngleCosine >= 0.0f ? CVector3D(-u.y, u.x, u.z) : CVector3D(u.y, -u.x, u.z);
}

void CGripPointComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Tried again on each update until a scenario exists.
    if (!m_bHangPositionComputed) ComputeHangPosition();
    // The rappel arc turns around the hang position.
    if (m_bHangPositionComputed && !m_bArcPointsComputed) ComputeArcPoints();
    CEntity* pPlayer = world::GetPlayer();
    // A level without a player (or a player without its movement) shows no usable grip.
    if (pPlayer == nullptr || pPlayer->GetPlayerMovement() == nullptr) return;
    // Derived afresh each time, so a state set from elsewhere lasts only until the next update
    // that gets this far.
    SetState(StateFromPlayer());
}

// The caller must have made sure that there is a player with a movement component, as Update does;
// neither is checked here. The tests run in order and the first that fails decides the state.
int32_t CGripPointComponent::StateFromPlayer() const {
    CEntity* pPlayer = world::GetPlayer();
    CPlayerMovement* pMovement = pPlayer->GetPlayerMovement();
    CComponent* pHeld = pMovement->GetGripComponent();
    // While the player hangs on this very grip no marker is shown; holding another grip does not
    // count.
    if (pHeld != nullptr && pHeld->GetOwner() == m_pOwner) return E_STATE_HIDDEN;
    if (!pMovement->HasGripItem()) return E_STATE_DISABLED;
    const CVector3D& vPlayer = pPlayer->GetPosition();
    if (!IsInReach(vPlayer)) return E_STATE_INACTIVE;
    const float d2 = (vPlayer - m_pOwner->GetPosition()).SquaredLength();
    // The reach was tested from the hang position; here the distance to the entity itself must
    // also lie strictly between the minimum and the reach.
    if (!(m_fMinDistance * m_fMinDistance < d2 && d2 < m_fReachDistance * m_fReachDistance) || !IsOnScreen())
        return E_STATE_INACTIVE;
    CVector3D vStart;
    // The finders take a grip that is not const, although this question is.
    auto* pThis = const_cast<CGripPointComponent*>(this);
    const float fDistance = m_bRappel ? pMovement->FindRappelAttachPoint(pThis, vStart, false)
                                      : pMovement->FindSwingAttachPoint(pThis, vStart, false);
    // A distance of -1 or less means that no attach point was found.
    return fDistance > -1.0f ? E_STATE_ACTIVE : E_STATE_INACTIVE;
}

void CGripPointComponent::CallLevelFunction(const CRntString& sFunction, CEntity* pGripper) const {
    char acName[CTriggeredActionsManager<enmGripEvent>::kFunctionNameSize];
    if (GetScript() == nullptr || !CTriggeredActionsManager<enmGripEvent>::ComposeLevelFunction(sFunction, acName))
        return;
    // The level function gets two strings, the grip's name and the gripper's; without a gripper
    // the second is empty.
    CallLuaFunctionByName(acName, "ss", m_pOwner->GetName().CStr(),
                          pGripper != nullptr ? pGripper->GetName().CStr() : "");
}

void CGripPointComponent::OnGrip(CEntity* pGripper) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The first grip passes in any case, later ones only with the always flag. The level function
    // and the triggered actions share this gate, while the camera change below happens on each
    // grip.
    if (m_bOnGripAlways || !m_bGrippedOnce) {
        m_bGrippedOnce = true;
        CallLevelFunction(m_sOnGripFunction, pGripper);
        m_TriggeredActions.Trigger(E_GRIP_EVENT_GRIP, pGripper);
    }
    // A game without a camera entity has no offsets to keep.
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera())) {
        // Saved before the offsets are zeroed, so that OnUngrip can pop the old values. Each grip
        // therefore needs its ungrip, or the stack of camera values gets out of step.
        pCamera->PushCameraValues();
        pCamera->SetFloatVariable("fDesiredHorizontalOffset", 0.0f);
        pCamera->SetFloatVariable("fDesiredVerticalOffset", 0.0f);
        pCamera->SetFloatVariable("fDesiredHorizontalPOVOffset", 0.0f);
    }
}

void CGripPointComponent::OnUngrip(CEntity* pGripper) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A game without a camera entity has no offsets to give back.
    if (CCameraComponent* pCamera = CCameraComponent::Of(world::GetCamera())) pCamera->PopCameraValues();
    // Ungripping has a once flag of its own, separate from the one for gripping.
    if (m_bOnUngripAlways || !m_bUngrippedOnce) {
        m_bUngrippedOnce = true;
        CallLevelFunction(m_sOnUngripFunction, pGripper);
        m_TriggeredActions.Trigger(E_GRIP_EVENT_UNGRIP, pGripper);
    }
}

int32_t CGripPointComponent::OnMessage(SComponentMessage& message) {
    const bool bSet = message.m_uDirection == E_MESSAGE_SET;
    CRntFile& params = message.m_Parameters;
    auto readName = [&](CRntString& sName) {
        char acName[CRntFile::kTextFieldSize] = {};
        params.ReadFormatFromStart("s", acName);
        sName = acName;
        return int32_t(E_MESSAGE_HANDLED);
    };
    auto readFlag = [&](bool& bFlag) {
        uint8_t uFlag = 0;
        // A flag changes only when exactly one value was read; otherwise the message fails and the
        // old value stays.
        if (params.ReadFormatFromStart("b", &uFlag) != 1) return int32_t(E_MESSAGE_FAILED);
        bFlag = uFlag != 0;
        return int32_t(E_MESSAGE_HANDLED);
    };
    const CRntString& sName = message.m_sName;
    // The four properties can only be set; a message of the same name in another direction falls
    // through to the base class.
    if (bSet && sName == "OnGrip") return readName(m_sOnGripFunction);
    if (bSet && sName == "OnUngrip") return readName(m_sOnUngripFunction);
    if (bSet && sName == "OnGripAlways") return readFlag(m_bOnGripAlways);
    if (bSet && sName == "OnUngripAlways") return readFlag(m_bOnUngripAlways);
    // Accepted whatever the message's direction, unlike the properties above.
    if (sName == "AddTriggeredAction") {
        m_TriggeredActions.AddAction(params);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
