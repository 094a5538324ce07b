// The spawn request's table form and the before-generate hook call.
#include "game/components/ai/spawn/SpawnRequest.h"

#include "base/mem/Memory.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// The table's keys; CProps takes names as strings.
struct SKeys {
    CRntString m_sSpawnGroup{"SpawnGroup"};
    CRntString m_sSpawnPoint{"SpawnPoint"};
    CRntString m_sName{"Name"};
    CRntString m_sCharClass{"CharClass"};
    CRntString m_sGenerate{"Generate"};
};

// The function-local static builds the strings on the first call, so the keys do not depend on the
// initialization order of globals in other source files, and later calls share the one set.
const SKeys& Keys() {
    static const SKeys s_Keys;
    return s_Keys;
}

}  // namespace

void SSpawnRequest::ToProps(CProps& table) const {
    table.SetString(Keys().m_sSpawnGroup, m_sSpawnGroup.CStr());
    table.SetString(Keys().m_sSpawnPoint, m_sSpawnPoint.CStr());
    table.SetString(Keys().m_sName, m_sName.CStr());
    table.SetString(Keys().m_sCharClass, m_sCharClass.CStr());
    table.SetBool(Keys().m_sGenerate, m_bGenerate);
}

void SSpawnRequest::ReadBack(CProps& table) {
    // Without this return an empty answer would still reach the name fallback below and replace
    // the name already chosen.
    if (table.GetCount() == 0) return;  // the hook answered nothing
    table.GetString(Keys().m_sSpawnGroup, m_sSpawnGroup, false);
    table.GetString(Keys().m_sSpawnPoint, m_sSpawnPoint, false);
    table.GetString(Keys().m_sCharClass, m_sCharClass, false);
    table.GetBool(Keys().m_sGenerate, m_bGenerate, false);
    // This must come last because the fallback uses the point and class just read. An answer
    // holding only Generate therefore also renames: "P1" and "skeleton_light" give
    // "P1_skeleton_light".
    if (!table.GetString(Keys().m_sName, m_sName, false)) m_sName = m_sSpawnPoint + "_" + m_sCharClass;
}

void SSpawnRequest::CallHook(const CRntString& sFunction) {
    CProps argument(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_LOGIC);
    ToProps(argument);
    CProps answer(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_LOGIC);
    // Only the separate answer table is read back, so what a script does to its argument counts
    // only if it returns it.
    CallLuaFunctionWithResults(sFunction.CStr(), &answer, "t", &argument);
    ReadBack(answer);
}
