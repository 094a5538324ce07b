// The camera script component's methods: framing messages, camera animations,
// quakes on the pooled logic-effect preset, the zoom, rail and logic cameras
// and the controllers by name. Each needs the camera component and does
// nothing without it (except "StopQuake").
#include "game/components/script/camera/CameraScriptMethods.h"

#include <algorithm>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/AnimatedCameraCtrl.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/components/camera/controllers/RailCameraCtrl.h"
#include "game/components/camera/controllers/ZoomCameraCtrl.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/presets/LogicFXPreset.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

namespace {

using TText = char[CRntFile::kTextFieldSize];
using TRow = TScriptMethodRow<CCameraScriptComponent>;

// Carries out the camera methods that scripts call by name. A handler reads its arguments by
// format letters, gives up without effect if the read returns 0, and then sends a message to
// "CAMERA", calls the camera component or one of its controllers, or fills the game manager's
// pooled preset for a quake. The handlers keep no state of their own, but that preset is shared
// between quakes. The row table at the end ties names and letters to handlers and is handed to the
// camera script component.
constexpr float kNoDepth = -1.0f;
// Quakes: the pad's actuators run at full speed from a shake distance of 50 on.
constexpr float kFullActuatorDistance = 50.0f;
// The pad vibrates for three quarters of the shake: a shake time of 2 gives a vibration time of
// 1.5.
constexpr float kPadTimeShare = 0.75f;
// These two names go into the preset's class field and decide which kind of shake it describes.
constexpr const char* kMotionShake = "CCameraFX_MotionShake";
constexpr const char* kRandomShake = "CCameraFX_RandShake";
constexpr const char* kQuakeFunction = "SqooooooszI";

const CRntString kCameraKey("CAMERA");

// Sends a command with the letters and values to "CAMERA".
template <class... Args>
void Command(CCameraScriptComponent& script, const char* pName, const char* pLetters, Args... values) {
    // The write is unchecked, so each caller must match letters and values itself: a double for
    // "f", an int for "b" and a const char* for "s". Null letters send a message without
    // parameters.
    SComponentMessage message(kCameraKey, CRntString(pName), E_MESSAGE_SET);
    if (pLetters != nullptr) message.m_Parameters.WriteFormatUnchecked(pLetters, values...);
    script.SendToCamera(message);
}

int SetOverridenDepth(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    float fDepth = 0.0f;
    if (script.GetCamera() == nullptr || args.m_values.ReadFormatFromStart("f", &fDepth) == 0) return 0;
    Command(script, "Depth", "f", static_cast<double>(fDepth));
    return 0;
}

int ResetOverridenDepth(CCameraScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    // There is no separate reset message: this is the same "Depth" command with -1, so a script
    // that passes -1 to SetOverridenDepth gets the same effect.
    if (script.GetCamera() != nullptr) Command(script, "Depth", "f", static_cast<double>(kNoDepth));
    return 0;
}

// A message without parameters ("ShowValues", "ResetValues", "StopCameraAnimation").
template <const char* const* ppName>
int Plain(CCameraScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (script.GetCamera() != nullptr) Command(script, *ppName, nullptr);
    return 0;
}
// Named pointers are needed because Plain takes the address of one as its template argument, which
// a string literal cannot provide. Each name thus yields its own function with the signature a row
// expects.
constexpr const char* kShowValues = "ShowValues";
constexpr const char* kResetValues = "ResetValues";
constexpr const char* kStopCameraAnimation = "StopCameraAnimation";

int ChangeCameraMode(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acMode = {};
    uint8_t uRaw = 0;
    // The camera is tested before the arguments are read. The mode text and the flag are then
    // forwarded unchanged in the "ChangeCameraMode" message.
    if (script.GetCamera() == nullptr || args.m_values.ReadFormatFromStart("sb", acMode, &uRaw) == 0) return 0;
    Command(script, "ChangeCameraMode", "sb", static_cast<const char*>(acMode), static_cast<int>(uRaw));
    return 0;
}

// The property table of the overloads with separate arguments.
void PlayAnimation(CCameraScriptComponent& script, SScriptCallArgs& args, const char* pLetters, bool bHideGUI,
                   bool bRelative) {
    // Shared by the four overloads with separate arguments. pLetters tells which one was called,
    // and bHideGUI is the value used when the arguments carry none.
    CCameraComponent* pCamera = script.GetCamera();
    if (pCamera == nullptr) return;  // no camera bound
    TText acPath = {};
    TText acStart = {};
    TText acEnd = {};
    TText acRelative = {};
    uint8_t uRaw = 0;
    float fExit = 0.0f;
    // Reads the five arguments common to the overloads. The ReadFormat calls below continue after
    // them, so this read has to come first.
    if (args.m_values.ReadFormatFromStart("sbfss", acPath, &uRaw, &fExit, acStart, acEnd) == 0) return;
    // Only this overload carries the hide flag, as its seventh argument; the sixth is read just to
    // get past it. uHide starts at 1, so the GUI stays hidden if the read brings nothing.
    if (std::strcmp(pLetters, "sbfssbb") == 0) {
        uint8_t uUnused = 0;
        uint8_t uHide = 1;
        args.m_values.ReadFormat("bb", &uUnused, &uHide);
        bHideGUI = uHide != 0;
    }
    CEntity* pRelative = nullptr;
    // In the relative overload the sixth argument names the entity. It is resolved before the
    // properties are built, so an unknown name starts no animation.
    if (bRelative) {
        args.m_values.ReadFormat("s", acRelative);
        pRelative = world::FindEntity(CRntString(acRelative));
        // A relative animation needs its entity.
        if (pRelative == nullptr) return;
    }
    CProps props;
    props.SetString(CRntString("AnimationPath"), acPath);
    props.SetString(CRntString("StartCallback"), acStart);
    props.SetString(CRntString("EndCallback"), acEnd);
    props.SetBool(CRntString("RawChange"), uRaw != 0);
    props.SetFloat(CRntString("ExitInterpTime"), fExit);
    props.SetBool(CRntString("HideGUI"), bHideGUI);
    // The start frame and the initial interpolation factor are fixed for these overloads; a script
    // that needs other values has to pass a property table.
    props.SetInt(CRntString("IniFrame"), 0);
    props.SetFloat(CRntString("InitInterpFactor"), 1.0f);
    pCamera->PlayCameraAnimation(props, pRelative);
}

// "t": a property table, handed over unchanged (scripts make no letter for a table).
int SetCameraAnimationTable(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // The row's letter is "t", but the value is read with "o" as the address of a CProps. The
    // address itself can be null even when the read succeeds, so both are tested.
    CCameraComponent* pCamera = script.GetCamera();
    CProps* pProps = nullptr;
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("o", &pProps) == 0 || pProps == nullptr)
        return 0;  // no camera, or no table given
    pCamera->PlayCameraAnimation(*pProps, nullptr);
    return 0;
}

int SetCameraAnimation5(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // Hides the GUI, since these arguments have no flag for it.
    PlayAnimation(script, args, "sbfss", true, false);
    return 0;
}

int SetCameraAnimation6(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    PlayAnimation(script, args, "sbfssb", true, false);
    return 0;
}

int SetCameraAnimation7(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // The true given here is replaced by the flag PlayAnimation reads from the seventh argument.
    PlayAnimation(script, args, "sbfssbb", true, false);
    return 0;
}

int SetRelativeCameraAnimation(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    // Unlike the overloads above, this one leaves the GUI visible.
    PlayAnimation(script, args, "sbfssss", false, true);
    return 0;
}

int SetRailCameraProjectedEntity(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    TText acName = {};
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    // Only the top controller is considered. If it is not a rail camera the call has no effect,
    // even when a rail controller exists elsewhere in the camera.
    CCameraCtrl* pTop = pCamera->GetTopCtrl();
    if (CTypedObject::IsA(pTop, CRailCameraCtrl::GetStaticType()))
        static_cast<CRailCameraCtrl*>(pTop)->SetProjectedEntity(CRntString(acName));
    return 0;
}

int CameraAnimationShowGUI(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    uint8_t uShow = 0;
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("b", &uShow) == 0) return 0;
    CCameraCtrl* pTop = pCamera->GetTopCtrl();
    // The script says "show" while the controller stores "hide", so the flag is inverted: 1 gives
    // SetHideGUI(false) and 0 gives SetHideGUI(true).
    if (CTypedObject::IsA(pTop, CAnimatedCameraCtrl::GetStaticType()))
        static_cast<CAnimatedCameraCtrl*>(pTop)->SetHideGUI(uShow == 0);
    return 0;
}

// The pooled preset with the quake's shared fields; null without a camera or a preset.
CLogicFXPreset* QuakePreset(CCameraScriptComponent& script, const char* pClass, float fTime, float fDistance) {
    // The same preset is filled again for each quake and is not cleared first. A field that
    // neither this function nor the calling handler writes keeps its earlier value, so each
    // handler must set the fields its own shake class needs.
    CLogicFXPreset* pPreset = CGameManager::Get().GetPooledLogicFXPreset();
    if (script.GetCamera() == nullptr || pPreset == nullptr) return nullptr;  // no camera, or the data names no preset
    pPreset->m_sClass = pClass;
    pPreset->m_fShakeTime = fTime;
    pPreset->m_fShakeDistance = fDistance;
    pPreset->m_fPadVibrationTime = kPadTimeShare * fTime;
    // Scales the distance to an actuator speed of at most 1: a distance of 25 gives 0.5, while 50
    // and 80 both give 1. The four speeds below get the same value.
    const float fSpeed = std::min(fDistance, kFullActuatorDistance) / kFullActuatorDistance;
    pPreset->m_fLowActSpeed = fSpeed;
    pPreset->m_fHiActSpeed = fSpeed;
    pPreset->m_fSmallActSpeed = fSpeed;
    pPreset->m_fLargeActSpeed = fSpeed;
    return pPreset;
}

int DoQuake(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    float fTime = 0.0f;
    float fDistance = 0.0f;
    float fUnused = 0.0f;
    // The third float is part of the script's call and must be read to match the row's letters,
    // but its value has no effect.
    if (args.m_values.ReadFormatFromStart("fff", &fTime, &fDistance, &fUnused) == 0) return 0;
    CLogicFXPreset* pPreset = QuakePreset(script, kMotionShake, fTime, fDistance);
    if (pPreset == nullptr) return 0;  // the data may name none
    // The motion shake runs along the y axis; a script cannot choose another direction.
    pPreset->m_fShakeDirectionX = 0.0f;
    pPreset->m_fShakeDirectionY = 1.0f;
    pPreset->m_fShakeDirectionZ = 0.0f;
    pPreset->m_sShakeFunction = kQuakeFunction;
    // Must come last, once the shared and the motion fields are filled in. The vector passed along
    // is a default one, not a point from the script.
    CGameManager::Get().ApplyLogicFXPreset(pPreset, CVector3D());
    return 0;
}

int DoRandomQuake(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    float fTime = 0.0f;
    float fDistance = 0.0f;
    float fTwist = 0.0f;
    float fStep = 0.0f;
    if (args.m_values.ReadFormatFromStart("ffff", &fTime, &fDistance, &fTwist, &fStep) == 0) return 0;
    CLogicFXPreset* pPreset = QuakePreset(script, kRandomShake, fTime, fDistance);
    if (pPreset == nullptr) return 0;  // the data may name none
    // The random shake takes a twist and a time step where the motion shake takes a direction and
    // a function, so only these two are added to the shared fields.
    pPreset->m_fShakeTwist = fTwist;
    pPreset->m_fShakeTimeStep = fStep;
    CGameManager::Get().ApplyLogicFXPreset(pPreset, CVector3D());
    return 0;
}

// Works through the game manager alone, so a quake can be stopped even after the camera component
// is gone.
int StopQuake(CCameraScriptComponent&, SScriptCallArgs&, CScriptMethodResults&) {
    CGameManager::Get().StopLogicFXPreset();
    return 0;
}

int ZoomIn(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    float fDuration = 0.0f;
    float fDistance = 0.0f;
    TText acEntity = {};
    TText acNode = {};
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("fsfs", &fDuration, acEntity, &fDistance, acNode) == 0)
        return 0;
    // An enabled "ZOOM" controller is activated first, and then the top controller is tested
    // rather than pZoom. A disabled one is therefore not brought up, but the zoom still starts if
    // a zoom controller is already on top.
    CCameraCtrl* pZoom = pCamera->GetCtrl(CRntString("ZOOM"));
    if (pZoom != nullptr && pZoom->m_bEnabled) pCamera->ActivateCtrl(pZoom, false);
    CCameraCtrl* pTop = pCamera->GetTopCtrl();
    // StartZoom keeps the time scale and sets slow motion 1.0; an unknown entity changes nothing.
    if (CTypedObject::IsA(pTop, CZoomCameraCtrl::GetStaticType()))
        static_cast<CZoomCameraCtrl*>(pTop)->StartZoom(CRntString(acEntity), fDuration, fDistance, CRntString(acNode),
                                                       1.0f);
    return 0;
}

int SetInterpolationFor(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    float fInterp = 0.0f;
    float fSeconds = 0.0f;
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("ff", &fInterp, &fSeconds) == 0) return 0;
    pCamera->SetTemporaryInterp(fInterp, fSeconds);
    return 0;
}

int SetLogicCameraParams(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    TText acName = {};
    uint8_t uRaw = 0;
    if (pCamera == nullptr || args.m_values.ReadFormatFromStart("sb", acName, &uRaw) == 0) return 0;
    const CScenario* pScenario = world::GetScenario();
    // Without a scenario, or with a name it does not know, pLogic is null and the current camera
    // stays. The script chooses only the raw flag; the two last arguments are fixed.
    const SLogicCamera* pLogic = pScenario != nullptr ? pScenario->FindLogicCamera(CRntString(acName)) : nullptr;
    if (pLogic != nullptr) pCamera->ActivateRailCamera(*pLogic, uRaw != 0, true, true);
    return 0;
}

// The named controller, or null.
CCameraCtrl* NamedCtrl(CCameraScriptComponent& script, const char* pName) {
    // Null stands for both a missing camera and an unknown controller, so the three handlers below
    // need only one test.
    CCameraComponent* pCamera = script.GetCamera();
    return pCamera != nullptr ? pCamera->GetCtrl(CRntString(pName)) : nullptr;
}

int SetCtrlEnabled(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acName = {};
    uint8_t uEnabled = 0;
    if (args.m_values.ReadFormatFromStart("sb", acName, &uEnabled) == 0) return 0;
    // Changes the flag alone and does not activate or remove the controller. ZoomIn, for one,
    // looks at this flag before it activates "ZOOM".
    if (CCameraCtrl* pCtrl = NamedCtrl(script, acName)) pCtrl->m_bEnabled = uEnabled != 0;
    return 0;
}

int SetCtrlDesiredPos(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acName = {};
    CVector3D v;
    if (args.m_values.ReadFormatFromStart("sfff", acName, &v.x, &v.y, &v.z) == 0) return 0;
    // Goes through the controller's SetPosition and does not write m_vDesiredPos here, as
    // SetCtrlParams does. The controller is found by name, so it need not be the top one.
    if (CCameraCtrl* pCtrl = NamedCtrl(script, acName)) pCtrl->SetPosition(v);
    return 0;
}

int SetCtrlDesiredDir(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acName = {};
    CVector3D v;
    if (args.m_values.ReadFormatFromStart("sfff", acName, &v.x, &v.y, &v.z) == 0) return 0;
    // The counterpart for the direction: the named controller's SetDirection, with the vector
    // passed on as the script gave it.
    if (CCameraCtrl* pCtrl = NamedCtrl(script, acName)) pCtrl->SetDirection(v);
    return 0;
}

int Update(CCameraScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CCameraComponent* pCamera = script.GetCamera()) pCamera->Update(0.0f);
    return 0;
}

int SetCtrlParams(CCameraScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCameraComponent* pCamera = script.GetCamera();
    CVector3D vPosition;
    CVector3D vDirection;
    float fFov = 0.0f;
    if (pCamera == nullptr ||
        args.m_values.ReadFormatFromStart("fffffff", &vPosition.x, &vPosition.y, &vPosition.z, &vDirection.x,
                                          &vDirection.y, &vDirection.z, &fFov) == 0)
        return 0;
    CCameraCtrl* pTop = pCamera->GetTopCtrl();
    // No active controller: nothing to set.
    if (pTop == nullptr) return 0;
    // Position, direction and field of view come in that order: 1 to 7 give position (1, 2, 3),
    // direction (4, 5, 6) and field of view 7. Only desired values are written; SetPosition and
    // SetDirection are not called.
    pTop->m_vDesiredPos = vPosition;
    pTop->m_vDesiredDir = vDirection;
    pTop->m_fDesiredFov = fFov;
    return 0;
}

// "SetCameraAnimation" has four rows that differ only in their letters, so the letters are what
// tells the overloads apart. They must also agree with the format the handler reads, or with the
// first part of it that PlayAnimation reads.
const TRow kRows[] = {
    {"SetOverridenDepth", "f", SetOverridenDepth},
    {"ResetOverridenDepth", "", ResetOverridenDepth},
    {"ShowValues", "", Plain<&kShowValues>},
    {"ResetValues", "", Plain<&kResetValues>},
    {"ChangeCameraMode", "sb", ChangeCameraMode},
    {"SetCameraAnimation", "t", SetCameraAnimationTable},
    {"SetCameraAnimation", "sbfss", SetCameraAnimation5},
    {"SetCameraAnimation", "sbfssb", SetCameraAnimation6},
    {"SetCameraAnimation", "sbfssbb", SetCameraAnimation7},
    {"SetRelativeCameraAnimation", "sbfssss", SetRelativeCameraAnimation},
    {"StopCameraAnimation", "", Plain<&kStopCameraAnimation>},
    {"SetRailCameraProjectedEntity", "s", SetRailCameraProjectedEntity},
    {"CameraAnimationShowGUI", "b", CameraAnimationShowGUI},
    {"DoQuake", "fff", DoQuake},
    {"DoRandomQuake", "ffff", DoRandomQuake},
    {"StopQuake", "", StopQuake},
    {"ZoomIn", "fsfs", ZoomIn},
    {"SetInterpolationFor", "ff", SetInterpolationFor},
    {"SetLogicCameraParams", "sb", SetLogicCameraParams},
    {"SetCtrlEnabled", "sb", SetCtrlEnabled},
    {"SetCtrlDesiredPos", "sfff", SetCtrlDesiredPos},
    {"SetCtrlDesiredDir", "sfff", SetCtrlDesiredDir},
    {"Update", "", Update},
    {"SetCtrlParams", "fffffff", SetCtrlParams},
};

}  // namespace

// Stands outside the unnamed namespace because the camera script component calls it. The table is
// built on the first call, and later calls get the same one.
const TScriptMethodTable<CCameraScriptComponent>& GetCameraScriptMethodTable() {
    static const TScriptMethodTable<CCameraScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}
