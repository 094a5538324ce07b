// IEntityContainer: an object that refers to an entity and must forget it when
// the entity dies. A container registers itself with CEntity::AddContainer when
// it takes an entity and unregisters with CEntity::RemoveContainer when it lets
// go; a dying entity takes each container off its list, front first, and calls
// Remove on it, so that no container keeps a dangling pointer.
#pragma once

class CEntity;

class IEntityContainer {
public:
    // Unregisters from the held entity, if any.
    virtual ~IEntityContainer() = default;
    // Unregisters from the held entity, if any; the pointer itself is left as it is.
    virtual void Release() = 0;
    // Holds nothing, without telling the entity.
    virtual void Forget(CEntity* pEntity) = 0;
    // Lets go of the held entity (Remove), then registers with the new one and holds it.
    virtual void Set(CEntity* pEntity) = 0;
    // Unregisters from the entity and holds nothing (also called by a dying entity).
    virtual void Remove(CEntity* pEntity) = 0;
};
