// The movers' classes linked for creation by name, and the dummy movement's script rows.
#include "game/components/movement/movers/MoversStartup.h"

#include "base/file/RntFile.h"
#include "game/components/movement/movers/AbyssalTadpoleMovement.h"
#include "game/components/movement/movers/AwkwardMorvanePastMovement.h"
#include "game/components/movement/movers/DummyMovement.h"
#include "game/components/movement/movers/ElevatorMovement.h"
#include "game/components/movement/movers/FakePhysicsMovement.h"
#include "game/components/movement/movers/KnightDummyMovement.h"
#include "game/components/movement/movers/PushableMovement.h"
#include "game/components/movement/movers/SpiritMovement.h"
#include "game/components/movement/movers/SteeringMovement.h"
#include "game/components/movement/movers/WagonMinesMovement.h"
#include "game/components/script/ScriptComponent.h"
#include "game/components/script/ScriptMethods.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/SScriptCallArgs.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// The entity named by the record's first text, or null (none, or no text).
CEntity* NamedEntity(CRntFile& values) {
    values.Seek(0, 0);
    if (values.GetCursor() >= values.GetSize()) return nullptr;
    char acName[CRntFile::kTextFieldSize] = {};
    values.ReadFormat("s", acName);
    acName[CRntFile::kTextFieldSize - 1] = '\0';
    return IEntityRegistry::Get().FindEntity(CRntString(acName));
}

// "LinkMoveTo": a dummy movement follows the named entity; an unknown name changes nothing.
int LinkMoveTo(CScriptComponent& component, SScriptCallArgs& args, CScriptMethodResults&) {
    CDummyMovement* pDummy = CDummyMovement::From(component.GetMovement());
    if (pDummy == nullptr) return 0;  // the script may name an unknown dummy
    if (CEntity* pEntity = NamedEntity(args.m_values)) pDummy->LinkMoveTo(pEntity);
    return 0;
}

// "UnlinkMove": the dummy movement drops the followed entity (its argument is not used).
int UnlinkMove(CScriptComponent& component, SScriptCallArgs&, CScriptMethodResults&) {
    if (CDummyMovement* pDummy = CDummyMovement::From(component.GetMovement())) pDummy->Unlink();
    return 0;
}

const SScriptMethodRow kRows[] = {
    {"LinkMoveTo", "s", &LinkMoveTo},
    {"UnlinkMove", nullptr, &UnlinkMove},
};

}  // namespace

void StartMovers() { RegisterScriptMethodRows(kRows); }

void StopMovers() { UnregisterScriptMethodRows(kRows); }
