// Installs one of the game's own implementations of the entity's interfaces
// (or a test's double derived from it) for a scope, as InitGame does, and puts
// the null implementation back at the end.
#pragma once

#include "game/components/movement/model/GameEntityModel.h"
#include "game/components/movement/motion/GameEntityMotion.h"
#include "game/world/charclass/GameEntityClassData.h"
#include "game/world/scenario/GameEntityWorld.h"

namespace test {

template <class TInterface, class TImplementation>
class CScopedInterface {
public:
    CScopedInterface() { TInterface::Install(&m_Implementation); }
    ~CScopedInterface() { TInterface::Install(nullptr); }
    CScopedInterface(const CScopedInterface&) = delete;
    CScopedInterface& operator=(const CScopedInterface&) = delete;
    TImplementation& Get() { return m_Implementation; }

private:
    TImplementation m_Implementation;
};

using CScopedEntityMotion = CScopedInterface<IEntityMotion, CGameEntityMotion>;
using CScopedEntityModel = CScopedInterface<IEntityModel, CGameEntityModel>;
using CScopedEntityWorld = CScopedInterface<IEntityWorld, CGameEntityWorld>;
using CScopedEntityClassData = CScopedInterface<IEntityClassData, CGameEntityClassData>;

// All four, as the running game has them.
struct SScopedGameEntityInterfaces {
    CScopedEntityMotion m_Motion;
    CScopedEntityModel m_Model;
    CScopedEntityWorld m_World;
    CScopedEntityClassData m_ClassData;
};

}  // namespace test
