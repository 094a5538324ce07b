// IEffect: what game code asks of every effect handle on top of a placeable
// item: emission, life, points, the time-scale switch, alpha and its fades,
// a delayed visibility, the resource name, restart and signal.
#pragma once

#include "engine/items/IPlaceableItem.h"

namespace engine::items::effect {

class IEffect : public engine::items::IPlaceableItem {
public:
    explicit IEffect(uint32_t uId) : IPlaceableItem(uId) {}
    ~IEffect() override = default;

    void Init() override {}

    // True while the effect produces new output.
    virtual bool IsEmitting() = 0;
    virtual void SetEmitting(bool bEmitting) = 0;
    // Seconds left; the largest float means forever.
    virtual float GetLife() = 0;
    virtual void SetLife(float fLife) = 0;
    // The point the placement operations act on (effects with several points).
    virtual int GetSelectedPoint() = 0;
    virtual void SelectPoint(int i) = 0;
    virtual int GetPointCount() = 0;
    virtual void SetPointCount(int n) = 0;
    // True when the life counts in the engine's scaled time.
    virtual bool GetFollowTimeScale() = 0;
    virtual void SetFollowTimeScale(bool bFollow) = 0;
    // Overall opacity or intensity.
    virtual float GetAlpha() = 0;
    virtual void SetAlpha(float fAlpha) = 0;
    // Fades alpha from start (the current alpha when negative) to target.
    virtual void StartFade(float fDuration, float fTarget, float fStart, bool bShowNow, bool bHideAtEnd) = 0;
    // Applies the visibility once the delay has run out.
    virtual void SetVisibleAfter(float fDelay, bool bVisible) = 0;
    // Null without a resource; the resource's name, or "" when it has none.
    virtual const char* GetResourceName() = 0;
    // Starts the effect again (particle systems: emitters rewound, particles cleared).
    virtual void Restart() = 0;
    // Passed to the render side (curve particles stop their flow).
    virtual void Signal() = 0;
};

}  // namespace engine::items::effect
