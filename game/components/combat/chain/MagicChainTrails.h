// CMagicChainTrails: the two extra trails of the second hunter's and the
// vampire player's whips (the light trail and the second, dark one), each
// optional in the record, owned and destroyed through the engine. Holds no
// reference to its chain; the chain passes in what it needs. Main thread only.
#pragma once

#include <cstdint>

namespace base::file {
class CRntFile;
}
namespace engine::items::effect {
class CTrailEffect;
}

class CMagicChainTrails {
public:
    CMagicChainTrails() = default;
    CMagicChainTrails(const CMagicChainTrails&) = delete;
    CMagicChainTrails& operator=(const CMagicChainTrails&) = delete;
    // Destroys both trails.
    ~CMagicChainTrails();

    // Both trails destroyed, then made from the record's next names while it has data.
    void Read(base::file::CRntFile& params, int32_t iSlot);
    // Destroys both trails.
    void Destroy();
    // Both trails shown or hidden (each when present).
    void SetVisible(bool bVisible);
    // Both trails' render switch (each when present).
    void SetRenderable(bool bRenderable);

    // The light trail, or pBase when the record made none.
    engine::items::effect::CTrailEffect* LightOr(engine::items::effect::CTrailEffect* pBase) const;
    // The second trail, or pBase when the record made none.
    engine::items::effect::CTrailEffect* SecondOr(engine::items::effect::CTrailEffect* pBase) const;

    engine::items::effect::CTrailEffect* GetLightTrail() const { return m_pLight; }
    engine::items::effect::CTrailEffect* GetSecondTrail() const { return m_pSecond; }

private:
    engine::items::effect::CTrailEffect* m_pLight = nullptr;   // owned
    engine::items::effect::CTrailEffect* m_pSecond = nullptr;  // owned
};
