// CTriggerScriptComponent: the event functions and the trigger's methods.
#include "game/components/script/triggers/TriggerScriptComponent.h"

#include "base/log/Assert.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/triggers/TriggerComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using base::math::CVector3D;
using namespace device_script;

// Gives scripts named access to a trigger volume. Event functions are stored by sending their text
// as a message to the owner, while method calls run through a static table whose functions look
// the trigger up afresh, check their arguments and call its setters. Whatever the table or the
// event list does not know goes to CScriptComponent. An owner is required before any access; a
// missing trigger makes a method do nothing and return no results.
DEFINE_TYPE(CTriggerScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CTriggerScriptComponent>;

constexpr const char* kTriggerKey = "TRIGGER";
// The event functions a script may set.
constexpr const char* kEventFunctions[] = {"OnEnter", "OnExit", "OnAllExit", "OnEnable", "OnDisable"};

// Shared body of Enable and Disable. The trigger is looked up at the moment of the call, so no
// pointer can outlive it between calls.
int Switch(CTriggerScriptComponent& script, bool bEnabled) {
    if (CTriggerComponent* pTrigger = script.GetTrigger()) pTrigger->SetEnabled(bEnabled);
    return 0;
}

int Enable(CTriggerScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, true); }

int Disable(CTriggerScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) { return Switch(script, false); }

// The trigger keeps the scenario's water list: in while either flag is set, updated every frame.
int SetAsSwimTrigger(CTriggerScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTriggerComponent* pTrigger = script.GetTrigger();
    // The "b" format fills one byte, so the flag is read into a uint8_t and compared with 0
    // instead of being read straight into a bool.
    uint8_t uFlag = 0;
    if (pTrigger == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return 0;
    pTrigger->SetSwimTrigger(uFlag != 0);
    return 0;
}

int SetAsDiveTrigger(CTriggerScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTriggerComponent* pTrigger = script.GetTrigger();
    uint8_t uFlag = 0;
    // Without a readable flag the function leaves early; otherwise the initial 0 would be taken as
    // a request to switch diving off.
    if (pTrigger == nullptr || args.m_values.ReadFormatFromStart("b", &uFlag) == 0) return 0;
    pTrigger->SetDiveTrigger(uFlag != 0);
    return 0;
}

// The three numbers as a vector; false when the record holds fewer.
bool ReadVector(SScriptCallArgs& args, CVector3D& v) {
    return args.m_values.ReadFormatFromStart("fff", &v.x, &v.y, &v.z) != 0;
}

int SetDimensions(CTriggerScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTriggerComponent* pTrigger = script.GetTrigger();
    CVector3D v;
    // The vector is passed on only after all three numbers were read, so a short argument list
    // leaves the box's size untouched.
    if (pTrigger != nullptr && ReadVector(args, v)) pTrigger->SetDimensions(v);
    return 0;
}

int SetOffset(CTriggerScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTriggerComponent* pTrigger = script.GetTrigger();
    CVector3D v;
    // Same rule as for the size: no trigger or too few numbers means the old offset stays.
    if (pTrigger != nullptr && ReadVector(args, v)) pTrigger->SetOffset(v);
    return 0;
}

// Difficulties count from 1; other numbers change nothing.
int SetCheckPointEnabledInDifficulty(CTriggerScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CTriggerComponent* pTrigger = script.GetTrigger();
    float fDifficulty = 0.0f;
    uint8_t uFlag = 0;
    if (pTrigger == nullptr || args.m_values.ReadFormatFromStart("fb", &fDifficulty, &uFlag) == 0) return 0;
    const int32_t iDifficulty = TruncateScriptNumber(fDifficulty);
    // The test is made on the whole number, before the shift to an index, and the upper bound
    // itself is allowed.
    if (iDifficulty < 1 || iDifficulty > CTriggerComponent::kDifficultyCount) return 0;
    // The trigger counts from 0: script difficulty 1 becomes index 0, and 3 becomes index 2.
    pTrigger->SetCheckpointDifficulty(iDifficulty - 1, uFlag != 0);
    return 0;
}

// The format in each row must agree with the one its function reads, such as "fb" for a difficulty
// followed by a flag.
const TRow kRows[] = {
    {"Enable", "", Enable},
    {"Disable", "", Disable},
    {"SetAsSwimTrigger", "b", SetAsSwimTrigger},
    {"SetAsDiveTrigger", "b", SetAsDiveTrigger},
    {"SetDimensions", "fff", SetDimensions},
    {"SetOffset", "fff", SetOffset},
    {"SetCheckPointEnabledInDifficulty", "fb", SetCheckPointEnabledInDifficulty},
};

const TScriptMethodTable<CTriggerScriptComponent>& Table() {
    // Built once at the first call; the rows are static too, so the table may go on referring to
    // them.
    static const TScriptMethodTable<CTriggerScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CTriggerScriptComponent::~CTriggerScriptComponent() = default;

CTriggerComponent* CTriggerScriptComponent::GetTrigger() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return CTriggerComponent::GetTriggerComponentOf(m_pOwner);
}

bool CTriggerScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr && bSet) {
        // The list decides which names are sent on. A further event needs an entry there, or its
        // write would end up in the base.
        for (const char* pEvent : kEventFunctions) {
            if (!Is(pName, pEvent)) continue;
            SendText(*m_pOwner, kTriggerKey, pName, sValue.CStr());
            return true;
        }
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CTriggerScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Methods here return 0 for "no results", which counts as handled; only a negative answer
    // means the name is not in the table.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
