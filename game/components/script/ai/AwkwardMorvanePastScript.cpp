// CAwkwardMorvanePastScript: the shot and the failed sequence, on the movement.
#include "game/components/script/ai/AwkwardMorvanePastScript.h"

#include "base/log/Assert.h"
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/core/entity/Entity.h"
#include "game/flow/cutscene/CutscenePlayer.h"

// Adds two script calls that act on the entity's movement component: one launches a shot and
// registers it with the cutscene player, the other resets the movement's launches. CallMethod
// tries the static table first and then the plain script component. The handlers look the movement
// up on each call and do nothing without it.
DEFINE_TYPE(CAwkwardMorvanePastScript) {}

namespace {

using TRow = TScriptMethodRow<CAwkwardMorvanePastScript>;

// The result can be null, so both handlers test it before use.
CAwkwardMorvanePastMovement* MovementOf(CAwkwardMorvanePastScript& script) {
    return CAwkwardMorvanePastMovement::From(script.GetOwner()->GetComponentByName("MOVEMENT"));
}

int ThrowTurd(CAwkwardMorvanePastScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    CAwkwardMorvanePastMovement* pMovement = MovementOf(script);
    if (pMovement == nullptr) return 0;  // the class may not give the entity this component
    // The action and the speed are the header's constants; a script passes no arguments. The
    // result may be null, and a null shot must not be given to the cutscene player.
    CEntity* pShot =
        pMovement->LaunchShot(CAwkwardMorvanePastScript::kThrowAction, CAwkwardMorvanePastScript::kThrowSpeed, 0.0f, 0);
    // The shot flies during the sequence's cutscene too.
    if (pShot != nullptr) CCutscenePlayer::GetInstance()->AddEntityToUpdate(pShot);
    return 0;
}

// Touches only the movement's launches; a shot already registered with the cutscene player is not
// removed here.
int NotifyFailCutscene(CAwkwardMorvanePastScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAwkwardMorvanePastMovement* pMovement = MovementOf(script)) pMovement->ResetLaunches();
    return 0;
}

const TRow kRows[] = {
    {"ThrowTurd", "", ThrowTurd},
    {"NotifyFailCutscene", "", NotifyFailCutscene},
};

const TScriptMethodTable<CAwkwardMorvanePastScript>& Table() {
    static const TScriptMethodTable<CAwkwardMorvanePastScript> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

int CAwkwardMorvanePastScript::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // A negative answer means the table did not take the call, and only then is the base class
    // asked. The handlers' 0 is a real answer.
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
