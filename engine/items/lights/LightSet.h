// CLightSet: the handle of a light-set resource (item kind 0). Setting the
// resource creates one engine light per light record of the set, in file
// order, each bound to its record by name and found again by that name;
// releasing the set destroys those lights through the engine. The lights are
// ordinary engine items; the set owns none of them, and forgets one that the
// engine no longer holds under its id (destroyed elsewhere).
#pragma once

#include "base/global/RntHash.h"
#include "engine/items/IItem.h"

namespace engine::items::light {

class ILight;

class CLightSet : public engine::items::IItem {
public:
    // Kind 0, no lights.
    explicit CLightSet(uint32_t uId);
    ~CLightSet() override = default;

    void Init() override {}
    // Destroys every light of the set through the engine and empties the table.
    void Release() override;
    void* GetSubItem() override { return nullptr; }
    // For a light set: a light per record of kind 1 to 4, made through the
    // engine with the record's name, the set's path and the set's scene slot.
    void OnResourceSet() override;

    // The light entered last under the name (any case); null when there is
    // none or the engine no longer holds it.
    ILight* GetLight(const char* szName) const;
    // SetAnimationTime on every light still held, in the set's order.
    void SetAnimationTime(float fTime);
    // Number of lights in the table.
    int32_t GetLightCount() const { return m_lights.GetCount(); }

private:
    struct SEntry {
        ILight* pLight;
        uint32_t uId;
    };

    // The entry's light while the engine still holds it under its id, else null.
    static ILight* LiveLight(const SEntry& entry);

    base::global::CRntHash<SEntry> m_lights;
};

}  // namespace engine::items::light
