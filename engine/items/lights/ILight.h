// ILight: the handle interface of a light (directional, spot, omni or
// ambient): a placeable item whose scene item is a scene light, with the
// light's flag, animation time, group mask, factor and four colours.
#pragma once

#include <cstdint>

#include "engine/items/IPlaceableItem.h"
#include "engine/spatial/Color.h"

namespace engine::items::light {

class ILight : public engine::items::IPlaceableItem {
public:
    explicit ILight(uint32_t uId) : IPlaceableItem(uId) {}
    ~ILight() override = default;

    // The light's flag.
    virtual void SetLightFlag(bool bFlag) = 0;
    virtual bool GetLightFlag() = 0;
    // Stops the light's own animation and evaluates it at the time.
    virtual void SetAnimationTime(float fTime) = 0;
    // The time of the last evaluation.
    virtual float GetAnimationTime() = 0;
    // The group mask and its bits (index modulo 32).
    virtual void SetLightMask(uint32_t uMask) = 0;
    virtual uint32_t GetLightMask() = 0;
    virtual void AddLightMaskBit(int iBit) = 0;
    virtual void RemoveLightMaskBit(int iBit) = 0;
    virtual bool HasLightMaskBit(int iBit) = 0;
    // The intensity: a factor of 0 or below, or a black colour 1, lights nothing.
    virtual void SetFactor(float fFactor) = 0;
    virtual float GetFactor() = 0;
    // The four colours, numbered as in the light record; reads are clamped to 0..1.
    virtual void SetColor0(const engine::spatial::CColor& c) = 0;
    virtual engine::spatial::CColor GetColor0() = 0;
    virtual void SetColor1(const engine::spatial::CColor& c) = 0;
    virtual engine::spatial::CColor GetColor1() = 0;
    virtual void SetColor2(const engine::spatial::CColor& c) = 0;
    virtual engine::spatial::CColor GetColor2() = 0;
    virtual void SetColor3(const engine::spatial::CColor& c) = 0;
    virtual engine::spatial::CColor GetColor3() = 0;
};

}  // namespace engine::items::light
