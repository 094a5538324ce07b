// CSceneLight: the scene item behind a light. It holds the render light that
// its kind asks the render system for (null when none was made), binds it to
// the light set set as its resource, keeps the node's bounds in step with it,
// steps its animation 30 times per second of scene time and passes every light
// parameter through. Without a render light every setter does nothing and the
// getters answer 0, false or opaque white. Registers "CSceneLight".
#pragma once

#include <cstdint>

#include "engine/scene/items/SceneItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {
class IRenderLight;
}

namespace engine::scene::sceneItems {

class CSceneLight : public CSceneItem {
public:
    // Scene time of one animation step (just under 1/30 s).
    static constexpr float kStepTime = 0.0333333f;

    // A light without a render light; the kinds attach theirs.
    CSceneLight();
    ~CSceneLight() override = default;

    // Hands the resource to the render light (null changes nothing there).
    void OnResourceSet() override;
    // The render light's own switch (its enabled flag).
    virtual void SetRenderLightFlag(bool bFlag);
    virtual bool GetRenderLightFlag();

    // Activates and deactivates the render light.
    void Activate() override;
    void Deactivate() override;
    // Appends the render light.
    void CollectRenderItems(base::global::CRntVector<engine::render::IRenderItem*>& out) override;
    // The light update (UpdateLight) with the render light's bounds taken afterwards.
    void OnTransformUpdated(float fTime) override;

    // The light's flag byte.
    void SetLightFlag(bool bFlag);
    bool GetLightFlag();
    // Stops the light's own animation and evaluates it at the time; the node is marked dirty.
    void SetAnimationTime(float fTime);
    // The time of the last evaluation.
    float GetAnimationTime();
    // The group mask and its bits (index modulo 32).
    void SetLightMask(uint32_t uMask);
    uint32_t GetLightMask();
    void AddLightMaskBit(int iBit);
    void RemoveLightMaskBit(int iBit);
    bool HasLightMaskBit(int iBit);
    // The light's factor (intensity).
    void SetFactor(float fFactor);
    float GetFactor();
    // The four colours; reads are clamped to 0..1.
    void SetColor0(const engine::spatial::CColor& c);
    void SetColor1(const engine::spatial::CColor& c);
    void SetColor2(const engine::spatial::CColor& c);
    void SetColor3(const engine::spatial::CColor& c);
    engine::spatial::CColor GetColor0();
    engine::spatial::CColor GetColor1();
    engine::spatial::CColor GetColor2();
    engine::spatial::CColor GetColor3();
    // Factor above 0 and colour 1 with a positive red, green or blue.
    bool IsLit();

    // The render light, or null.
    engine::render::IRenderLight* GetRenderLight() const { return m_pRenderLight; }
    // Scene time not yet turned into animation steps.
    float GetStepAccumulator() const { return m_fStepAccumulator; }

protected:
    // Called by the kinds' constructors.
    void SetRenderLight(engine::render::IRenderLight* pRenderLight) { m_pRenderLight = pRenderLight; }
    // The render light's bounds into the sphere, the node moved to their
    // centre when asked, then the cache record synchronised.
    void RefreshBounds(bool bMoveNode);
    // The per-update work of every kind: skipped while hidden, or while not
    // updatable for a positive time; the ambient light follows the node's world
    // position; then the transform update and the fixed steps; the other kinds
    // take the render light's bounds afterwards.
    void UpdateLight(float fTime, bool bFollowNode, bool bTakeBounds);

private:
    engine::render::IRenderLight* m_pRenderLight = nullptr;
    float m_fStepAccumulator = 0.0f;
};

}  // namespace engine::scene::sceneItems
