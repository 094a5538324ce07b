// CLuaEntity: the entity a script handle refers to. Registered on the entity
// while it holds it, so the dying entity empties it; one per "__EntityType"
// userdata, deleted when the handle is collected.
#pragma once

#include "game/world/containers/SingleEntityContainer.h"

class CLuaEntity : public CSingleEntityContainer {
public:
    CLuaEntity() = default;
};
