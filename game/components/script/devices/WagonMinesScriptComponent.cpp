// CWagonMinesScriptComponent: the wagon's methods.
#include "game/components/script/devices/WagonMinesScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

// Gives scripts two methods on the mine wagon's movement. BindSiblings fills a weak reference to
// the owner's "MOVEMENT", GetWagon resolves it at each call, and without a live wagon the methods
// do nothing. CallMethod looks in this table first, then in the base's.
DEFINE_TYPE(CWagonMinesScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CWagonMinesScriptComponent>;

int OnEndCombat(CWagonMinesScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CWagonMinesMovement* pWagon = script.GetWagon()) pWagon->SetCombatEnded(true);
    return 0;
}

// An unknown name leaves the friend as it is.
int NotifyFriend(CWagonMinesScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CWagonMinesMovement* pWagon = script.GetWagon();
    TText acName = {};
    // Both tests come before the registry lookup, so a call without a wagon or a readable name
    // never searches for an entity.
    if (pWagon == nullptr || args.m_values.ReadFormatFromStart("s", acName) == 0) return 0;
    if (CEntity* pFriend = IEntityRegistry::Get().FindEntity(CRntString(acName))) pWagon->SetFriend(pFriend);
    return 0;
}

const TRow kRows[] = {
    {"OnEndCombat", "", OnEndCombat},
    {"NotifyFriend", "s", NotifyFriend},
};

const TScriptMethodTable<CWagonMinesScriptComponent>& Table() {
    static const TScriptMethodTable<CWagonMinesScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

CWagonMinesScriptComponent::~CWagonMinesScriptComponent() { m_Wagon.Reset(); }

bool CWagonMinesScriptComponent::BindSiblings() {
    const bool bResult = CScriptComponent::BindSiblings();
    // Runs whatever the base's binding answered; that answer is returned unchanged, so a missing
    // wagon does not show in the result.
    Rebind(m_Wagon, *m_pOwner, "MOVEMENT", CWagonMinesMovement::GetStaticType());
    return bResult;
}

CWagonMinesMovement* CWagonMinesScriptComponent::GetWagon() const {
    // The downcast rests on BindSiblings asking Rebind for CWagonMinesMovement's type.
    return static_cast<CWagonMinesMovement*>(m_Wagon.Get());
}

int CWagonMinesScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Both methods return 0, which still means handled; only a negative answer tries the base.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
