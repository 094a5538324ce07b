// The installed entity registry and the null one.
#include "game/core/entity/IEntityRegistry.h"

#include "game/core/entity/Entity.h"

namespace {

// Fallback that lets callers use Get() without a null check; calls it does not override take the
// interface's defaults.
class CNullEntityRegistry final : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override {
        if (pEntity != nullptr) pEntity->Freeze();
    }
    CEntity* FindEntity(const base::global::CRntString&) const override { return nullptr; }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
};

CNullEntityRegistry s_NullRegistry;
// Not owned: a registry must be uninstalled before it is destroyed, or Get() would return a
// dangling reference.
IEntityRegistry* s_pRegistry = nullptr;

}  // namespace

// Chosen anew on each call, so a reference kept across Install may be outdated.
IEntityRegistry& IEntityRegistry::Get() { return s_pRegistry != nullptr ? *s_pRegistry : s_NullRegistry; }

void IEntityRegistry::Install(IEntityRegistry* pRegistry) { s_pRegistry = pRegistry; }

bool IEntityRegistry::IsInstalled() { return s_pRegistry != nullptr; }
