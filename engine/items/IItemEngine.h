// IItemEngine: the engine as the item handles see it. A light set makes its
// lights and a custom-material effect detaches through the engine that owns
// them, which sits above the handles; it answers through this interface.
// GetRunningEngine is the running engine, or null before one is made.
#pragma once

#include <cstdint>

namespace engine::scene {
class CSceneManager;
}

namespace engine::items {
class IItem;
}

namespace engine::items::light {
class CDirectionalLight;
class CSpotLight;
class COmniLight;
class CAmbientLight;
}  // namespace engine::items::light

namespace engine::items {

class IItemEngine {
public:
    // The function that answers the running engine.
    using TEngineSource = IItemEngine* (*)();

    // The registered item of the id, or null.
    virtual IItem* FindItem(uint32_t uId) const = 0;
    // Out of the scene and onto the deletion list.
    virtual bool DestroyItem(IItem* pItem) = 0;
    // Leaves the parent, keeping the world placement.
    virtual bool DetachItem(IItem* pItem) = 0;
    // Null until the engine runs.
    virtual engine::scene::CSceneManager* GetSceneManager() const = 0;
    // A light of the name, bound to its record in the light set of the path,
    // registered and added to the slot; the id, or 0 (and null).
    virtual uint32_t CreateDirectionalLight(const char* pName, const char* pPath, int iSlot,
                                            engine::items::light::CDirectionalLight*& pOut) = 0;
    virtual uint32_t CreateSpotLight(const char* pName, const char* pPath, int iSlot,
                                     engine::items::light::CSpotLight*& pOut) = 0;
    virtual uint32_t CreateOmniLight(const char* pName, const char* pPath, int iSlot,
                                     engine::items::light::COmniLight*& pOut) = 0;
    virtual uint32_t CreateAmbientLight(const char* pName, const char* pPath, int iSlot,
                                        engine::items::light::CAmbientLight*& pOut) = 0;

    // The running engine through the installed source; null without one.
    static IItemEngine* GetRunningEngine();
    // Installs the source (the engine does so when it is made; null removes it).
    static void SetEngineSource(TEngineSource pfnSource);

protected:
    ~IItemEngine() = default;
};

}  // namespace engine::items
