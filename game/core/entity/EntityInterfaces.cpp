// The installed implementations of the entity's interfaces and their null ones.
#include "game/core/entity/IEntityClassData.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityMotion.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/entity/IEntityWorld.h"

// The null implementation (the interface's own defaults) and the installed one.
#define DEFINE_ENTITY_INTERFACE(Interface)                                                                  \
    namespace {                                                                                             \
    class CNull##Interface final : public Interface {};                                                     \
    CNull##Interface s_Null##Interface;                                                                     \
    Interface* s_p##Interface = nullptr;                                                                    \
    }                                                                                                       \
    Interface& Interface::Get() { return s_p##Interface != nullptr ? *s_p##Interface : s_Null##Interface; } \
    void Interface::Install(Interface* p) { s_p##Interface = p; }                                           \
    bool Interface::IsInstalled() { return s_p##Interface != nullptr; }

// Gives each interface a way to be called whether or not an implementation is installed. Get
// returns the installed object, or a static one with the interface's default behaviour, so callers
// need no null test. Install stores the bare pointer and never deletes it, so the object must
// outlive its use here; Install(nullptr) brings the defaults back. A reference kept from an
// earlier Get does not follow a later Install.
DEFINE_ENTITY_INTERFACE(IEntityMotion)
DEFINE_ENTITY_INTERFACE(IEntityModel)
DEFINE_ENTITY_INTERFACE(IEntitySounds)
DEFINE_ENTITY_INTERFACE(IEntityWorld)
DEFINE_ENTITY_INTERFACE(IEntityClassData)
