// IItem: base of every item handle the game holds. A handle has an id (its
// key in the engine's item registry is the id's decimal text), the render
// resource it shows, a kind, the resource type used to request that resource
// by path, the scene slot it was last added to and an order value.
#pragma once

#include <cstdint>

namespace base::res {
class CRes;
}

namespace engine::scene::sceneItems {
class ISceneItem;
}

namespace engine::items {

class IItem {
public:
    // Flag bit 0: the item owns a scene item and takes part in scene slots.
    static constexpr uint32_t kOwnsSceneItem = 1u;
    // Resource type of most handles; the animation handles ask for 11.
    static constexpr int kDefaultResourceType = 10;

    // The id; no resource, flags, kind, slot or order; resource type 10.
    explicit IItem(uint32_t uId) : m_uId(uId) {}
    virtual ~IItem() = default;

    IItem(const IItem&) = delete;
    IItem& operator=(const IItem&) = delete;

    // Called once by the creator right after construction.
    virtual void Init() = 0;
    // Called by the engine before the handle is deleted.
    virtual void Release() = 0;
    virtual uint32_t GetFlags() { return m_uFlags; }
    virtual uint32_t GetId() { return m_uId; }
    // Stores the resource (not counted here), then OnResourceSet.
    virtual void SetResource(base::res::CRes* pRes);
    virtual int GetKind() { return m_iKind; }
    virtual int GetSceneSlot() { return m_iSceneSlot; }
    // Stores the order, then OnOrderSet.
    virtual void SetOrder(int iOrder);
    // Null for every handle of this engine.
    virtual void* GetSubItem() = 0;
    virtual void OnResourceSet() {}
    // The scene item the handle owns; null here.
    virtual engine::scene::sceneItems::ISceneItem* GetSceneItem() { return nullptr; }
    virtual void SetKind(int iKind) { m_iKind = iKind; }
    virtual int GetResourceType() { return m_iResourceType; }
    virtual void SetSceneSlot(int iSlot) { m_iSceneSlot = iSlot; }
    virtual void OnOrderSet() {}

    // The resource set last; null until set.
    base::res::CRes* GetResource() const { return m_pResource; }
    int GetOrder() const { return m_iOrder; }

protected:
    uint32_t m_uId = 0;
    base::res::CRes* m_pResource = nullptr;
    uint32_t m_uFlags = 0;
    int m_iKind = 0;
    int m_iResourceType = kDefaultResourceType;
    int m_iSceneSlot = 0;
    int m_iOrder = 0;
};

}  // namespace engine::items
