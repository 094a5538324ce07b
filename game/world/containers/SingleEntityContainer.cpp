// CSingleEntityContainer: one entity, registered on it while held.
#include "game/world/containers/SingleEntityContainer.h"

#include "game/core/entity/Entity.h"

CSingleEntityContainer::CSingleEntityContainer(CEntity* pEntity) { Set(pEntity); }

CSingleEntityContainer::~CSingleEntityContainer() {
    if (m_pEntity != nullptr) m_pEntity->RemoveContainer(this);
}

void CSingleEntityContainer::Release() {
    if (m_pEntity == nullptr) return;  // empty, or its entity died
    m_pEntity->RemoveContainer(this);
    // The entity no longer knows this container: keeping the pointer would let a
    // later release, the destructor or the entity's death reach a stranger.
    m_pEntity = nullptr;
}

void CSingleEntityContainer::Forget(CEntity*) { m_pEntity = nullptr; }

void CSingleEntityContainer::Set(CEntity* pEntity) {
    if (m_pEntity != nullptr) Remove(m_pEntity);
    if (pEntity == nullptr) return;  // null empties the container
    // Held only once registered, so a dying entity always finds its holders.
    if (pEntity->AddContainer(this) != nullptr) m_pEntity = pEntity;
}

void CSingleEntityContainer::Remove(CEntity* pEntity) {
    if (pEntity != nullptr) pEntity->RemoveContainer(this);
    m_pEntity = nullptr;
}
