// CMovingPlatformScriptComponent: the platform's methods.
#include "game/components/script/devices/MovingPlatformScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/objects/platforms/MovingPlatform.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

// Lets scripts drive a moving platform through a static table of methods. BindSiblings fills a
// weak reference to the owner's "MOVEMENT", and the row functions reach the platform through
// GetPlatform, so a call with no live platform changes nothing and returns 0. CallMethod tries
// this table first and passes a name it does not answer on to the base.
DEFINE_TYPE(CMovingPlatformScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CMovingPlatformScriptComponent>;

// The whole path: no target node.
constexpr int32_t kWholePath = -1;

int FreezeFor(CMovingPlatformScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CMovingPlatform* pPlatform = script.GetPlatform();
    float fSeconds = 0.0f;
    // A failed read returns before FreezeFor, so the initial 0 seconds is never passed on as if
    // the script had asked for it.
    if (pPlatform == nullptr || args.m_values.ReadFormatFromStart("f", &fSeconds) == 0) return 0;
    pPlatform->FreezeFor(fSeconds);
    return 0;
}

// The mode by name ("Once", "PingPong", "Loop"); another name does nothing.
int FollowPath(CMovingPlatformScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CMovingPlatform* pPlatform = script.GetPlatform();
    TText acPath = {};
    TText acMode = {};
    uint8_t uNearest = 0;
    // The targets must follow the format in order and type: two text buffers for "ss", then a byte
    // for "b", turned into a bool below.
    if (pPlatform == nullptr || args.m_values.ReadFormatFromStart("ssb", acPath, acMode, &uNearest) == 0) return 0;
    pPlatform->FollowPath(CRntString(acPath), CRntString(acMode), uNearest != 0, kWholePath);
    return 0;
}

// Once, toward the node the number rounds to.
int GoToPathNode(CMovingPlatformScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CMovingPlatform* pPlatform = script.GetPlatform();
    TText acPath = {};
    uint8_t uNearest = 0;
    float fNode = 0.0f;
    if (pPlatform == nullptr || args.m_values.ReadFormatFromStart("sbf", acPath, &uNearest, &fNode) == 0) return 0;
    // The mode is fixed here, so the script passes no mode name. Script numbers arrive as floats,
    // hence the rounding to a node index.
    pPlatform->GoToPathNode(CRntString(acPath), CMovingPlatform::E_PATH_ONCE, uNearest != 0, RoundScriptCount(fNode));
    return 0;
}

int StopMovingPlatform(CMovingPlatformScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CMovingPlatform* pPlatform = script.GetPlatform()) pPlatform->StopFollowingPath();
    return 0;
}

// The middle column repeats the format its function reads; change both together.
const TRow kRows[] = {
    {"FreezeFor", "f", FreezeFor},
    {"FollowPath", "ssb", FollowPath},
    {"GoToPathNode", "sbf", GoToPathNode},
    {"StopMovingPlatform", "", StopMovingPlatform},
};

// Built on the first call and shared by all instances, which is why the row functions take the
// component as a parameter.
const TScriptMethodTable<CMovingPlatformScriptComponent>& Table() {
    static const TScriptMethodTable<CMovingPlatformScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CMovingPlatformScriptComponent::~CMovingPlatformScriptComponent() { m_Platform.Reset(); }

bool CMovingPlatformScriptComponent::BindSiblings() {
    const bool bResult = CScriptComponent::BindSiblings();
    Rebind(m_Platform, *m_pOwner, "MOVEMENT", CMovingPlatform::GetStaticType());
    return bResult;
}

CMovingPlatform* CMovingPlatformScriptComponent::GetPlatform() const {
    // The reference is held as CTypedObject; the downcast rests on BindSiblings passing
    // CMovingPlatform's type to Rebind.
    return static_cast<CMovingPlatform*>(m_Platform.Get());
}

int CMovingPlatformScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Zero counts as handled: StopMovingPlatform returns 0 and the call ends here. Only a negative
    // answer goes on to the base.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
