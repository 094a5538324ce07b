// CSingleEntityContainer: holds one entity and forgets it when the entity
// dies. Registers itself on the entity it holds, so the dying entity empties
// it; holds nothing after Release, so no later call reaches the entity.
#pragma once

#include "game/core/entity/IEntityContainer.h"

class CSingleEntityContainer : public IEntityContainer {
public:
    CSingleEntityContainer() = default;
    // Registers with the entity and holds it (null: empty).
    explicit CSingleEntityContainer(CEntity* pEntity);
    CSingleEntityContainer(const CSingleEntityContainer&) = delete;
    CSingleEntityContainer& operator=(const CSingleEntityContainer&) = delete;
    // Unregisters from the held entity, if any.
    ~CSingleEntityContainer() override;

    // Unregisters from the held entity and holds nothing.
    void Release() override;
    // Holds nothing, without telling the entity.
    void Forget(CEntity* pEntity) override;
    // Lets go of the held entity, then registers with the new one and holds it.
    void Set(CEntity* pEntity) override;
    // Unregisters from the entity and holds nothing (a dying entity calls it).
    void Remove(CEntity* pEntity) override;

    // The held entity, or null.
    CEntity* Get() const { return m_pEntity; }

private:
    CEntity* m_pEntity = nullptr;
};
