// CFreeCameraCtrl: input, flight, turning and the debug actions.
#include "game/components/camera/controllers/FreeCameraCtrl.h"

#include <cmath>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/global/StrId.h"
#include "base/math/Matrix4x4.h"
#include "base/stats/StatsRegistry.h"
#include "engine/facade/Engine.h"
#include "engine/render/RenderSystem.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/input/IPadObserverRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameModeBase.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Flies a camera from pad input and runs debug actions from the same input. Each tick ReadInput
// rebuilds m_Input, from the observer's queued events or, in the direct mode, by polling the first
// pad, and UpdateDesired turns it into a move and a turn. Activate and Deactivate work as a pair
// around the pause, the time scale and the observer's registration. The floor search starts from
// the current camera position and serves both the player placement and the spawning. The fly speed
// is static, so all instances share it.
DEFINE_TYPE(CFreeCameraCtrl) {}

float CFreeCameraCtrl::s_fFlySpeed = CFreeCameraCtrl::kStartSpeed;

namespace {

constexpr const char* kCompositeLights = "CompositeLights";
constexpr const char* kRelax = "relax";
constexpr float kDirectStick = 0.1f;
// Turning reacts to far smaller deflections than the left stick does in the direct mode, which
// needs more than kDirectStick.
constexpr float kDirectTurnDeadZone = 0.01f;
constexpr float kPitchFloor = 0.3f;
// Pad buttons.
constexpr uint32_t kCircle = 1;
constexpr uint32_t kCross = 2;
constexpr uint32_t kDirectForward = 4;
constexpr uint32_t kDpadRight = 16;
constexpr uint32_t kDpadLeft = 32;
constexpr uint32_t kDpadDown = 128;
constexpr uint32_t kR1 = 256;
constexpr uint32_t kL1 = 512;
constexpr uint32_t kTriangle = 1024;
constexpr uint32_t kSquare = 2048;
constexpr uint32_t kR3 = 4096;
constexpr uint32_t kDirectFast = 8192;
constexpr uint32_t kStep = 0x8000;
// The stick axes carry bits like the buttons do, so kButtonMask can ask for them as events.
// kDirectForward, kDpadDown, kR3, kDirectFast and kStep are not in that mask and are polled from
// the pad.
constexpr uint32_t kLeftX = 0x200000;
constexpr uint32_t kLeftY = 0x400000;
constexpr uint32_t kRightX = 0x800000;
constexpr uint32_t kRightY = 0x1000000;
constexpr int kFirstPad = 0;

// d turned about the vertical axis by a.
CVector3D TurnAboutVertical(const CVector3D& d, float a) {
    // The height and the length stay the same. A positive angle turns (0, 0, -1) towards -x, which
    // is why a stick pushed to the right is passed on as a negative angle.
    return CVector3D(d.x * std::cos(a) + d.z * std::sin(a), d.y, d.z * std::cos(a) - d.x * std::sin(a));
}

CVector3D TurnAbout(const CVector3D& d, const CVector3D& vAxis, float a) {
    base::math::CMatrix4x4 rotation;
    rotation.SetRotationAxisAngle(vAxis, a);
    return rotation.TransformPoint(d);
}

// A zero vector comes back unchanged, so a direction straight up or down gives a zero sideways
// axis rather than a division by zero.
CVector3D Normalized(const CVector3D& v) { return v.SquaredLength() > 0.0f ? v.GetNormalized() : v; }

input::IPad* FirstPad() {
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    return pInput != nullptr ? pInput->GetPad() : nullptr;
}

// The render parameter lives in the render system; before it exists there is nothing to light.
bool HasRenderSystem() {
    return CEngine::GetInstancePtr() != nullptr && engine::render::CRenderSystem::GetInstancePtr() != nullptr;
}

// Does nothing without a render system, so the constructor can call it at any time.
void SetCompositeLights(float fValue) {
    if (HasRenderSystem()) CEngine::GetInstance()->SetRenderParam(base::global::CStrId(kCompositeLights), fValue);
}

void ToggleCompositeLights() {
    float fValue = 1.0f;
    if (!HasRenderSystem()) return;
    // An unreadable parameter counts as 1, so the first toggle then sets 0.
    if (!CEngine::GetInstance()->GetCompositeLights(fValue)) fValue = 1.0f;
    SetCompositeLights(1.0f - fValue);
}

// The point is inside the triangle seen from above (edges included).
bool InsideFromAbove(const base::math::CPolygon& polygon, float fX, float fZ) {
    const CVector3D* apCorners[3] = {&polygon.GetA(), &polygon.GetB(), &polygon.GetC()};
    bool bNegative = false;
    bool bPositive = false;
    for (int32_t i = 0; i < 3; ++i) {
        const CVector3D& a = *apCorners[i];
        const CVector3D& b = *apCorners[(i + 1) % 3];
        // The sign tells on which side of the edge the point lies. For corners (0,0), (4,0), (0,4)
        // the point (1,1) gives 4, 8, 4 and is inside; (5,1) gives 4 and then -8, so it is
        // outside. Either winding works, since mixed signs alone reject, and a zero on an edge
        // counts for neither side.
        const float fCross = (b.x - a.x) * (fZ - a.z) - (b.z - a.z) * (fX - a.x);
        if (fCross < 0.0f) bNegative = true;
        if (fCross > 0.0f) bPositive = true;
    }
    return !(bNegative && bPositive);
}

void PlayRelax(CEntity* pEntity) {
    if (CAnimationComponent* pAnimation = CAnimationComponent::Of(pEntity))
        pAnimation->SetAction(CRntString(kRelax), true, false, true);
}

}  // namespace

CFreeCameraCtrl::CFreeCameraCtrl() : m_FreePad("FreeCameraCtrl", kButtonMask) {
    m_iPriority = 6;
    // Activate pauses the game mode, and the pad events have to keep coming during that pause.
    m_FreePad.m_bActiveWhilePaused = true;
    SetCompositeLights(1.0f);
}

// The registry holds a pointer to the member m_FreePad, which must not outlive this object.
CFreeCameraCtrl::~CFreeCameraCtrl() { RegisterFreePad(false); }

void CFreeCameraCtrl::ApplyDefaults() {
    CCameraCtrl::ApplyDefaults();
    m_bIgnoreCameraTracks = true;
}

bool CFreeCameraCtrl::IsDisabled() const {
    const CCameraComponent* pComponent = GetComponent();
    // Without a component there is no request to consult, so such a controller counts as enabled.
    return pComponent != nullptr && !pComponent->IsFreeCameraRequested();
}

// The flag makes repeated calls harmless: the observer is added once and removed once, however
// often Activate, Deactivate and the destructor call this.
void CFreeCameraCtrl::RegisterFreePad(bool bRegister) {
    IPadObserverRegistry* pRegistry = GetPadObserverRegistry();
    if (bRegister && !m_bFreePadRegistered) {
        if (m_FreePad.m_iDelay < 1) m_FreePad.m_iDelay = 1;
        if (pRegistry != nullptr) pRegistry->AddObserver(&m_FreePad);
        m_bFreePadRegistered = true;
    } else if (!bRegister && m_bFreePadRegistered) {
        if (pRegistry != nullptr) pRegistry->RemoveObserver(&m_FreePad);
        m_bFreePadRegistered = false;
        // Events still queued are dropped, so the next activation does not act on old presses.
        m_FreePad.m_iEventCount = 0;
    }
}

void CFreeCameraCtrl::Activate(engine::items::camera::ICamera* pCamera) {
    // The blackboard's setter writes nothing while it is read-only.
    if (CBlackboard* pBlackboard = IEntityRegistry::Get().GetCurrentGameBlackboard())
        pBlackboard->SetBool(CRntString("GAME"), CRntString("I_AM_A_CHEATER"), true);
    CCameraCtrl::Activate(pCamera);
    CGameManager& manager = CGameManager::Get();
    CGameModeBase* pMode = manager.GetCurrentGameMode();
    // TogglePause flips the state, so calling it on a mode that is already paused would set the
    // game running.
    if (pMode != nullptr && !pMode->IsPaused()) pMode->TogglePause();
    base::stats::SetStat("FREE_CAMERA_MODE", 1.0f);
    // The flight starts looking along -z whatever the earlier view was; UpdateDesired builds each
    // later turn on this vector.
    m_vDesiredDir = CVector3D(0.0f, 0.0f, -1.0f);
    m_fSavedTimeScale = manager.GetTimeScale();
    RegisterFreePad(true);
}

void CFreeCameraCtrl::Deactivate() {
    CCameraCtrl::Deactivate();
    base::stats::SetStat("FREE_CAMERA_MODE", 0.0f);
    // Done before the game manager is looked up, so the observer is removed even when the early
    // return below is taken.
    RegisterFreePad(false);
    // The camera entity dies with the game manager at shut-down: nothing left to unpause.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return;  // no game manager (tools, tests)
    CGameModeBase* pMode = pManager->GetCurrentGameMode();
    if (pMode != nullptr && pMode->IsPaused()) pMode->TogglePause();
    pManager->SetSlomo(m_fSavedTimeScale, 0.0f);
}

void CFreeCameraCtrl::Tick(float fDt) {
    // Read before the base tick, so whatever that computes from m_Input uses this frame's input.
    ReadInput();
    CCameraCtrl::Tick(fDt);
}

void CFreeCameraCtrl::ReadInput() {
    // Nothing carries over from the last frame: a held button or a tilted stick has to be reported
    // again to keep its effect.
    m_Input = SInput();
    input::IPad* pPad = FirstPad();
    if (pPad != nullptr) {
        // Switched before the event loop, so this frame's stick and held events already follow the
        // new mode.
        if (pPad->IsButtonPressed(kTriangle, kFirstPad)) m_bDirectPad = !m_bDirectPad;
        if (pPad->IsButtonPressed(kR3, kFirstPad)) ToggleCompositeLights();
    }
    CCameraComponent* pComponent = GetComponent();
    // The second bound keeps the loop inside the event array even if the count runs higher.
    for (int32_t i = 0; i < m_FreePad.m_iEventCount && i < SPadObserverData::kMaxEvents; ++i) {
        const SPadEvent& event = m_FreePad.m_aEvents[i];
        const bool bStick = event.m_uButton == kLeftX || event.m_uButton == kLeftY || event.m_uButton == kRightX ||
                            event.m_uButton == kRightY;
        if (bStick) {
            // The direct mode polls the axes itself, so the queued stick values are skipped.
            if (m_bDirectPad) continue;
            if (event.m_uButton == kLeftX) m_Input.m_fLeftX = event.m_fValue;
            if (event.m_uButton == kLeftY) m_Input.m_fLeftY = event.m_fValue;
            if (event.m_uButton == kRightX) m_Input.m_fRightX = event.m_fValue;
            // Stored negated, and UpdateDesired negates again: a pad value of 0.6 ends as a turn
            // of +kStickTurn, the same sense as q * fY in the direct mode.
            if (event.m_uButton == kRightY) m_Input.m_fRightY = -event.m_fValue;
            continue;
        }
        // Presses act in both modes, while held buttons count here just outside the direct mode,
        // which polls its own.
        if (event.m_iKind == E_PAD_EVENT_PRESSED) {
            switch (event.m_uButton) {
                case kSquare:
                    PutPlayerOnFloor();
                    if (pComponent != nullptr) pComponent->SetFreeCameraRequest(false);
                    break;
                case kTriangle:
                    SpawnSelectedClass();
                    // The request is cleared even when nothing was spawned, for want of a selected
                    // class or of a floor.
                    if (pComponent != nullptr) pComponent->SetFreeCameraRequest(false);
                    break;
                case kR1: SelectNextSpawnableClass(); break;
                case kDpadRight: StepTake(-1); break;
                case kDpadLeft: StepTake(1); break;
                default: break;
            }
        } else if (event.m_iKind == E_PAD_EVENT_HELD && !m_bDirectPad) {
            if (event.m_uButton == kL1) m_Input.m_bFast = true;
            if (event.m_uButton == kCross) m_Input.m_bBackward = true;
            if (event.m_uButton == kCircle) m_Input.m_bForward = true;
        }
    }
    // The events are used up here; left in place they would run again on the next tick.
    m_FreePad.m_iEventCount = 0;
    if (!m_bDirectPad || pPad == nullptr) return;  // pad read elsewhere, or no pad
    // Tests for held, not pressed, so the game steps once per tick for as long as the button stays
    // down.
    if (pPad->IsButtonHeld(kStep, kFirstPad)) CGameManager::Get().StepEntitiesOneFrame();
    if (pPad->IsButtonHeld(kDirectFast, kFirstPad)) m_Input.m_bFast = true;
    // L1 slows the flight in the direct mode but speeds it up in the event mode.
    if (pPad->IsButtonHeld(kL1, kFirstPad)) m_Input.m_bSlow = true;
    if (pPad->IsButtonHeld(kDpadDown, kFirstPad)) m_Input.m_bBackward = true;
    if (pPad->IsButtonHeld(kDirectForward, kFirstPad)) m_Input.m_bForward = true;
    const float fX = pPad->GetAxis(kLeftX, kFirstPad);
    const float fY = pPad->GetAxis(kLeftY, kFirstPad);
    // Smaller deflections leave the zero from the reset: 0.08 stays 0, while 0.5 is taken as it
    // is.
    if (std::fabs(fX) > kDirectStick) m_Input.m_fLeftX = fX;
    if (std::fabs(fY) > kDirectStick) m_Input.m_fLeftY = fY;
}

void CFreeCameraCtrl::UpdateDesired() {
    CCameraCtrl::UpdateDesired();
    // The speed builds up per update, not per second: 800, 1000, 1250 and so on, reaching the 3000
    // cap on the sixth update. Fast wins over slow, and without either the speed drops back to
    // kStartSpeed at once, which also replaces a value given through SetFlySpeed.
    if (m_Input.m_bFast) s_fFlySpeed = std::fmin(s_fFlySpeed * 1.25f, kFastestSpeed);
    else if (m_Input.m_bSlow) s_fFlySpeed = std::fmax(s_fFlySpeed * 0.75f, kSlowestSpeed);
    else s_fFlySpeed = kStartSpeed;

    CVector3D d = m_vDesiredDir;
    CVector3D vMove(0.0f, 0.0f, 0.0f);
    if (m_Input.m_bBackward) {
        CCameraComponent* pComponent = GetComponent();
        // With a take selected, the backward button clears the free-camera request instead of
        // moving the camera.
        if (m_iSelectedTake >= 0) {
            if (pComponent != nullptr) pComponent->SetFreeCameraRequest(false);
        } else {
            vMove = -d;
        }
    }
    if (m_Input.m_bForward) vMove = d;
    // Sideways axis, level by construction: looking along (0, 0, -1) gives r = (1, 0, 0) and then
    // u = (0, 1, 0). For a vertical view both are zero and the left stick moves nothing.
    CVector3D r = Normalized(CVector3D(-d.z, 0.0f, d.x));
    const CVector3D u = Normalized(r.Cross(d));
    vMove += r * m_Input.m_fLeftX + u * m_Input.m_fLeftY;
    m_vDesiredPos = m_vCurrentPos;
    // Just the direction of vMove counts: a half-tilted stick or a diagonal covers the same
    // s_fFlySpeed units per update as full forward.
    if (vMove.SquaredLength() > 0.0f) m_vDesiredPos += vMove.GetNormalized() * s_fFlySpeed;

    input::IPad* pPad = FirstPad();
    if (!m_bDirectPad) {
        // Past the threshold the turn is a fixed 0.15 radians per update, however far the stick is
        // pushed.
        if (std::fabs(m_Input.m_fRightX) > kStickThreshold)
            d = TurnAboutVertical(d, m_Input.m_fRightX > 0.0f ? -kStickTurn : kStickTurn);
        if (std::fabs(m_Input.m_fRightY) > kStickThreshold) {
            const CVector3D vBefore = d;
            d = TurnAbout(d, r, m_Input.m_fRightY > 0.0f ? -kStickTurn : kStickTurn);
            // Refuses a pitch that brings the z part below 0.3 while shrinking it: from |z| 0.34 a
            // step would reach about 0.20, so d goes back. A pitch that enlarges z is allowed, so
            // the view can leave that zone. vBefore is taken after the sideways turn, which
            // therefore survives a refusal.
            if (std::fabs(d.z) < kPitchFloor && std::fabs(vBefore.z) > std::fabs(d.z)) d = vBefore;
        }
    } else if (pPad != nullptr && pPad->IsDeviceConnected(kFirstPad)) {
        const float fX = pPad->GetAxis(kRightX, kFirstPad);
        const float fY = pPad->GetAxis(kRightY, kFirstPad);
        // Radians per update at full deflection; unlike the event mode, the turn grows with the
        // stick.
        const float q = m_Input.m_bFast ? 0.2f : (m_Input.m_bSlow ? 0.01f : 0.05f);
        if (std::fabs(fX) > kDirectTurnDeadZone) d = TurnAboutVertical(d, -q * fX);
        // Rebuilt because the sideways turn above has moved d; the old axis would no longer be
        // square to it.
        r = Normalized(CVector3D(-d.z, 0.0f, d.x));
        d = TurnAbout(d, r, std::fabs(fY) > kDirectTurnDeadZone ? q * fY : 0.0f);
    }
    // Renormalized on each update so that rounding from repeated turns cannot build up in the
    // direction.
    m_vDesiredDir = Normalized(d);
    m_fDesiredFocusDepth = ComputeDesiredFocusDepth();
}

bool CFreeCameraCtrl::FindFloorUnderCamera(CVector3D& vOut) const {
    const CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    // Between levels there is no floor.
    if (pScenario == nullptr) return false;
    const CVector3D& p = m_vCurrentPos;
    bool bFound = false;
    float fBest = kFloorSearch;
    const base::math::CPolygon* pBest = nullptr;
    CVector3D vBest;
    for (const CScenarioPoly* pPolygon : pScenario->GetPolygons()) {
        const base::math::SPlane& plane = pPolygon->GetPlane();
        // A wall's plane never crosses the vertical line.
        if (std::fabs(plane.m_vNormal.y) < 1e-6f) continue;
        // Solves the plane equation for y at the camera's x and z. With normal (0, 1, 0) and m_fD
        // -50 the height is 50, so a camera at 350 has a drop of 300. A negative drop means the
        // polygon lies above the camera.
        const float fY = -(plane.m_vNormal.x * p.x + plane.m_vNormal.z * p.z + plane.m_fD) / plane.m_vNormal.y;
        const float fDrop = p.y - fY;
        if (fDrop < 0.0f || fDrop > kFloorSearch || !InsideFromAbove(*pPolygon, p.x, p.z)) continue;
        const float fSquared = fDrop * fDrop;
        // The nearest floor wins: a drop of 300 replaces one of 500, and an equal drop keeps the
        // polygon found first.
        if (fSquared >= fBest * fBest && bFound) continue;
        if (fSquared >= kFloorSearch) continue;
        bFound = true;
        fBest = fDrop;
        pBest = pPolygon;
        vBest = CVector3D(p.x, fY, p.z);
    }
    if (!bFound) return false;
    // The x and the height belong to the spot below the camera, but z is the mean of the
    // triangle's corners: 0, 0 and 300 give 100.
    const float fMeanZ = (pBest->GetA().z + pBest->GetB().z + pBest->GetC().z) / 3.0f;
    vOut = CVector3D(vBest.x, vBest.y + kFloorLift, fMeanZ);
    return true;
}

void CFreeCameraCtrl::PutPlayerOnFloor() {
    CEntity* pPlayer = GetPlayer();
    CVector3D vPoint;
    if (pPlayer == nullptr || !FindFloorUnderCamera(vPoint)) return;
    pPlayer->SetPosition(false, vPoint);
    CComponent* pMovement = pPlayer->GetCachedComponent(E_CACHED_MOVEMENT);
    // Clears the impulse left from before the move, so it does not carry the player on from the
    // new spot.
    if (CTypedObject::IsA(pMovement, CMovementComponent::GetStaticType()))
        static_cast<CMovementComponent*>(pMovement)->SetImpulseVelocity(CVector3D(0.0f, 0.0f, 0.0f));
    PlayRelax(pPlayer);
}

CEntity* CFreeCameraCtrl::SpawnSelectedClass() {
    CVector3D vPoint;
    if (m_sSelectedClass.IsEmpty() || !FindFloorUnderCamera(vPoint)) return nullptr;
    CEntity* pEntity = CCharClassManager::GetInstance()->CreateEntity(m_sSelectedClass, CRntString("spawned"), false,
                                                                      true, false, false);
    // A class that fails to build spawns nothing.
    if (pEntity == nullptr) return nullptr;
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pEntity);
    pEntity->SetPosition(false, vPoint);
    // The zero-length update comes after the placement, so it sees the entity at its final
    // position.
    pEntity->Update(0.0f, false);
    PlayRelax(pEntity);
    return pEntity;
}

void CFreeCameraCtrl::SelectNextSpawnableClass() {
    const CCharClassManager::TRegistry& registry = CCharClassManager::GetInstance()->GetRegistry();
    bool bAfterSelected = m_sSelectedClass.IsEmpty();
    // The copy is needed because the selection is cleared before the loop compares against it. If
    // no marked class follows, the selection stays empty and the next call starts at the head:
    // with A and B marked, calls give A, B, none, A.
    const CRntString sPrevious = m_sSelectedClass;
    m_sSelectedClass = CRntString();
    for (auto* p = registry.GetHead(); p != nullptr; p = p->GetNext()) {
        const CCharClass* pClass = p->GetValue();
        if (!bAfterSelected) {
            bAfterSelected = p->GetKey() == sPrevious;
            continue;
        }
        if (pClass != nullptr && pClass->GetBoolProperty("Spawneable", false)) {
            m_sSelectedClass = p->GetKey();
            return;
        }
    }
}

void CFreeCameraCtrl::ListTakes() {
    // Cleared before the early return, so a missing file manager leaves an empty list, not a stale
    // one.
    m_Takes.Clear();
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstancePtr();
    // Without a file manager there is nothing to list.
    if (pFiles == nullptr) return;
    base::global::CRntList<base::file::CPath> cutscenes;
    pFiles->ListSubFolders(base::file::CPath("rom:cutscenes"), cutscenes);
    for (const base::file::CPath& cutscene : cutscenes) {
        base::global::CRntList<base::file::CPath> takes;
        const CRntString sTakes = CRntString(cutscene.GetFullName().CStr()) + "/takes";
        // A cutscene with subfolders under "takes" adds one entry for each of them; otherwise its
        // own folder is the single entry.
        if (pFiles->FolderExists(base::file::CPath(sTakes)) &&
            pFiles->ListSubFolders(base::file::CPath(sTakes), takes) && takes.GetCount() > 0) {
            for (const base::file::CPath& take : takes) m_Takes.PushBack(CRntString(take.GetFullName().CStr()));
        } else {
            m_Takes.PushBack(CRntString(cutscene.GetFullName().CStr()));
        }
    }
}

void CFreeCameraCtrl::StepTake(int32_t iStep) {
    // The folders are read while no take is selected; after that the index and the list stay
    // matched, because the list is not rebuilt.
    if (m_iSelectedTake < 0) ListTakes();
    const int32_t iCount = m_Takes.GetCount();
    // No takes: the step changes nothing.
    if (iCount == 0) return;
    // From none, a step back selects the last take and a step on the first.
    if (m_iSelectedTake < 0) {
        m_iSelectedTake = iStep < 0 ? iCount - 1 : 0;
        return;
    }
    // The remainder of a negative number is negative in C++, hence the added count: with 3 takes,
    // stepping back from 0 gives -1, then 2, and stepping on from 2 gives 0.
    m_iSelectedTake = ((m_iSelectedTake + iStep) % iCount + iCount) % iCount;
}
