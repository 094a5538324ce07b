// CElevatorScriptComponent: the elevator's properties and methods.
#include "game/components/script/devices/ElevatorScriptComponent.h"

#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace device_script;

// Connects scripts to an elevator's movement component. Method calls go through a static row table
// to small handlers that read their arguments and forward them, with the base class as fallback.
// Handlers taking a single text share WithText, which joins the elevator lookup and the argument
// read in one test. The property accessors act on the same weakly held elevator, and when it is
// gone they pass the name to the base instead of claiming it.
DEFINE_TYPE(CElevatorScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CElevatorScriptComponent>;

// The elevator and the method's one text; null when either is missing.
CElevatorMovement* WithText(CElevatorScriptComponent& script, SScriptCallArgs& args, TText& acText) {
    CElevatorMovement* pElevator = script.GetElevator();
    // With no elevator the text is not read and the caller's buffer stays as it was. The buffer
    // belongs to the caller, so the text outlives this helper.
    if (pElevator == nullptr || args.m_values.ReadFormatFromStart("s", acText) == 0) return nullptr;
    return pElevator;
}

// The counterweight's name comes first, the pulley's second; the elevator is configured with both
// in one call.
int Configure(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CElevatorMovement* pElevator = script.GetElevator();
    TText acCounterweight = {};
    TText acPulley = {};
    if (pElevator == nullptr || args.m_values.ReadFormatFromStart("ss", acCounterweight, acPulley) == 0) return 0;
    pElevator->Configure(CRntString(acCounterweight), CRntString(acPulley));
    return 0;
}

// A use in progress ends first; an unknown stop does nothing.
int CallTo(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acStop = {};
    // WithText fills the buffer inside the condition, so the text is ready once the body runs.
    if (CElevatorMovement* pElevator = WithText(script, args, acStop)) pElevator->CallTo(CRntString(acStop));
    return 0;
}

// An unknown stop only stops the lift where it is.
int ResetPosition(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acStop = {};
    if (CElevatorMovement* pElevator = WithText(script, args, acStop)) pElevator->PlaceAtPosition(CRntString(acStop));
    return 0;
}

// The text names the user and is handed to the elevator as the one who starts the use.
int OnUseStart(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acUser = {};
    if (CElevatorMovement* pElevator = WithText(script, args, acUser)) pElevator->StartUse(CRntString(acUser));
    return 0;
}

// The text names the user; the current use ends whoever it is.
int OnUseEnd(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    TText acUnused = {};
    // The text is read though its content is ignored: without it WithText gives null and the use
    // goes on.
    if (CElevatorMovement* pElevator = WithText(script, args, acUnused)) pElevator->EndUse();
    return 0;
}

// Takes no arguments, so the elevator is the only thing to test.
int Reset(CElevatorScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CElevatorMovement* pElevator = script.GetElevator()) pElevator->ResetLift();
    return 0;
}

int Stop(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CElevatorMovement* pElevator = script.GetElevator();
    uint8_t uClear = 0;
    if (pElevator == nullptr || args.m_values.ReadFormatFromStart("b", &uClear) == 0) return 0;
    // Any nonzero byte counts as true.
    pElevator->Stop(uClear != 0);
    return 0;
}

// Time first, then amplitude; both go on as read.
int Shake(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CElevatorMovement* pElevator = script.GetElevator();
    float fTime = 0.0f;
    float fAmplitude = 0.0f;
    if (pElevator == nullptr || args.m_values.ReadFormatFromStart("ff", &fTime, &fAmplitude) == 0) return 0;
    pElevator->Shake(fTime, fAmplitude);
    return 0;
}

// Not on the keyboard, nor once the game blackboard marks the tutorial done.
int ShowStickTutorial(CElevatorScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CElevatorMovement* pElevator = script.GetElevator();
    TText acKey = {};
    float fSeconds = 0.0f;
    // Only the elevator and the arguments are tested here, not the keyboard or the blackboard.
    if (pElevator == nullptr || args.m_values.ReadFormatFromStart("sf", acKey, &fSeconds) == 0) return 0;
    pElevator->ShowStickTutorial(CRntString(acKey), fSeconds);
    return 0;
}

// The four "s" rows whose handlers use WithText depend on its format: changing the format there
// means changing all four rows.
const TRow kRows[] = {
    {"Configure", "ss", Configure},
    {"CallTo", "s", CallTo},
    {"ResetPosition", "s", ResetPosition},
    {"OnUseStart", "s", OnUseStart},
    {"OnUseEnd", "s", OnUseEnd},
    {"Reset", "", Reset},
    {"Stop", "b", Stop},
    {"Shake", "ff", Shake},
    {"ShowStickTutorial", "sf", ShowStickTutorial},
};

// Created once, on first use; the row count comes from the array, so a new row needs no other edit
// here.
const TScriptMethodTable<CElevatorScriptComponent>& Table() {
    static const TScriptMethodTable<CElevatorScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

// Gives up a weak reference only; the movement component is not deleted here.
CElevatorScriptComponent::~CElevatorScriptComponent() { m_Elevator.Reset(); }

bool CElevatorScriptComponent::BindSiblings() {
    // The base's result is kept and returned at the end, so a missing elevator does not make the
    // binding fail.
    const bool bResult = CScriptComponent::BindSiblings();
    // Runs even when the base answered false. A different kind of mover under "MOVEMENT" leaves
    // the reference null, and the methods then do nothing.
    Rebind(m_Elevator, *m_pOwner, "MOVEMENT", CElevatorMovement::GetStaticType());
    return bResult;
}

// The static_cast relies on the type check Rebind made before storing the component.
CElevatorMovement* CElevatorScriptComponent::GetElevator() const {
    return static_cast<CElevatorMovement*>(m_Elevator.Get());
}

bool CElevatorScriptComponent::AccessVectorProperty(const char* pName, float& x, float& y, float& z, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CElevatorMovement* pElevator = GetElevator();
    // Write only: a read of "MaxPosition", or a write without an elevator, goes to the base. The
    // null name is ruled out before Is compares it.
    if (pName != nullptr && bSet && pElevator != nullptr && Is(pName, "MaxPosition")) {
        pElevator->SetEndPoint(CVector3D(x, y, z));
        return true;
    }
    return CScriptComponent::AccessVectorProperty(pName, x, y, z, bSet);
}

bool CElevatorScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CElevatorMovement* pElevator = GetElevator();
    // Needs a live elevator in both directions; otherwise the base decides what becomes of
    // "UseMode".
    if (pName != nullptr && pElevator != nullptr && Is(pName, "UseMode")) {
        // An unknown mode leaves the mode as it is and is still taken.
        if (bSet) {
            pElevator->SetUseModeByName(sValue.CStr());
        } else {
            // A read replaces the caller's string with the current mode's name.
            sValue = pElevator->GetUseModeName();
        }
        return true;
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CElevatorScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // A negative answer means the elevator's table did not take the call, and the base gets it
    // unchanged.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
