// CAISuccubusScript: the succubus's own methods.
#include "game/components/script/ai/AISuccubusScript.h"

#include "base/log/Assert.h"
#include "game/components/combat/enemy/AISuccubusAttack.h"
#include "game/components/movement/enemies/SuccubusMovement.h"
#include "game/components/script/ScriptMethodResults.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;

// Lets scripts steer the succubus by method name. CallMethod hands the name and arguments to a
// static table whose rows pair a name and a string of argument letters with a free function. That
// function reaches the movement or the attack through the script's owner on each call, so nothing
// is cached here and a missing or different component just means no action. The handlers return 0,
// and a call the table does not answer goes on to the AI script component.
DEFINE_TYPE(CAISuccubusScript) {}

namespace {

using TRow = TScriptMethodRow<CAISuccubusScript>;

// GetComponentByName yields a plain CComponent, so the type test must come before the static_cast;
// a movement of another type is left alone.
int Elevate(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    CComponent* pMovement = script.GetOwner()->GetComponentByName("MOVEMENT");
    if (CTypedObject::IsA(pMovement, CSuccubusMovement::GetStaticType()))
        static_cast<CSuccubusMovement*>(pMovement)->Elevate();
    return 0;
}

// Her snakes and every shock wave of the scenario go.
int DestroyMissiles(CAISuccubusScript&, SScriptCallArgs&, CScriptMethodResults&) {
    // Called on the class rather than on her attack, so it needs no lookup through the owner,
    // unlike the handlers below.
    CAISuccubusAttack::ClearProjectiles();
    return 0;
}

// The methods on her attack do nothing when the attack is not a succubus attack.
CAISuccubusAttack* AttackOf(CAISuccubusScript& script) { return CAISuccubusAttack::Of(script.GetOwner()); }

// The script component keeps no copy of the point. AppearNearPlayer asks the same attack to appear
// at its teleport point, so a script has to call this one first.
int StorePlayerPosition(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = AttackOf(script)) pAttack->StoreTeleportPoint();
    return 0;
}

int AppearNearPlayer(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = AttackOf(script)) pAttack->AppearAtTeleportPoint();
    return 0;
}

int GenerateShield(CAISuccubusScript& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAISuccubusAttack* pAttack = AttackOf(script);
    uint8_t uAppear = 0;
    float fStrength = 0.0f;
    // A read result of 0 counts as failure, so the defaults above do not reach ShowShield. The
    // flag arrives as a byte, and a value other than 0 means true.
    if (pAttack == nullptr || args.m_values.ReadFormatFromStart("bf", &uAppear, &fStrength) == 0) return 0;
    pAttack->ShowShield(uAppear != 0, fStrength);
    return 0;
}

int DestroyShield(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = AttackOf(script)) pAttack->DestroyShield();
    return 0;
}

int StartElectrify(CAISuccubusScript& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CAISuccubusAttack* pAttack = AttackOf(script);
    base::math::CVector3D a, b, c;
    // The nine floats fill the vectors in order: 1 to 9 give a = (1, 2, 3), b = (4, 5, 6) and c =
    // (7, 8, 9).
    if (pAttack == nullptr ||
        args.m_values.ReadFormatFromStart("fffffffff", &a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &c.x, &c.y, &c.z) == 0)
        return 0;
    pAttack->StartElectrify(a, b, c);
    return 0;
}

int EndElectrify(CAISuccubusScript& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CAISuccubusAttack* pAttack = AttackOf(script)) pAttack->EndElectrify();
    return 0;
}

// A row's letters must stay equal to the format its handler reads: "bf" here and in
// GenerateShield, nine "f" here and in StartElectrify. Change both together.
const TRow kRows[] = {
    {"Elevate", "", Elevate},
    {"DestroyMissiles", "", DestroyMissiles},
    {"StorePlayerPosition", "", StorePlayerPosition},
    {"AppearNearPlayer", "", AppearNearPlayer},
    {"GenerateShield", "bf", GenerateShield},
    {"DestroyShield", "", DestroyShield},
    {"StartElectrify", "fffffffff", StartElectrify},
    {"EndElectrify", "", EndElectrify},
};

const TScriptMethodTable<CAISuccubusScript>& Table() {
    // Built on the first call and shared by later ones. The row count follows the array, so a new
    // method needs only its row.
    static const TScriptMethodTable<CAISuccubusScript> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

int CAISuccubusScript::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Only a negative answer passes the call on. Zero is a valid answer, so the test has to be >=
    // 0, and a call the table answers does not reach the base class.
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    if (iAnswer >= 0) return iAnswer;
    return CAIScriptComponent::CallMethod(pName, pArgs, pState);
}
