// IRenderLight: what the draw services and the scene ask of a light render
// item: position, the light groups it reaches (bit i of a 32-bit mask), the
// shadow and enabled switches, intensity, four colours and the playback of
// its animation. Omni, directional and spot lights add their own interfaces.
#pragma once

#include "base/math/Vector3D.h"
#include "engine/render/renderItems/IRenderItem.h"
#include "engine/spatial/Color.h"

namespace engine::render {

class IRenderLight : public virtual IRenderItem {
public:
    // The light's position.
    virtual void GetPosition(base::math::CVector3D& out) = 0;
    // Moves the light (and its bounding sphere).
    virtual void SetPosition(const base::math::CVector3D& v) = 0;
    // Lets the light reach group i (taken modulo 32).
    virtual void EnableLightGroup(int i) = 0;
    // Stops the light reaching group i (modulo 32).
    virtual void DisableLightGroup(int i) = 0;
    // True when the light reaches group i (modulo 32).
    virtual bool IsLightGroupEnabled(int i) = 0;
    // The number of groups reached.
    virtual int GetLightGroupCount() = 0;
    // The index-th group reached, ascending; -1 past the count.
    virtual int GetLightGroupAt(unsigned uIndex) = 0;
    // The group mask.
    virtual unsigned GetLightGroupMask() = 0;
    // Replaces the group mask.
    virtual void SetLightGroupMask(unsigned uMask) = 0;
    // The shadow switch of the graphics light.
    virtual void SetCastsShadows(bool bCasts) = 0;
    virtual bool GetCastsShadows() = 0;
    // The graphics light's intensity.
    virtual float GetIntensity() = 0;
    virtual void SetIntensity(float f) = 0;
    // The enabled switch.
    virtual void SetEnabled(bool bEnabled) = 0;
    virtual bool IsEnabled() = 0;
    // Colours: getters clamp each component to 0..1, setters store as given.
    virtual void GetSecondColor(engine::spatial::CColor& out) = 0;
    virtual void SetSecondColor(float r, float g, float b, float a) = 0;
    virtual void SetSecondColor(const engine::spatial::CColor& c) = 0;
    virtual void GetColor(engine::spatial::CColor& out) = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void SetColor(const engine::spatial::CColor& c) = 0;
    virtual void GetThirdColor(engine::spatial::CColor& out) = 0;
    virtual void SetThirdColor(float r, float g, float b, float a) = 0;
    virtual void SetThirdColor(const engine::spatial::CColor& c) = 0;
    virtual void GetFourthColor(engine::spatial::CColor& out) = 0;
    virtual void SetFourthColor(float r, float g, float b, float a) = 0;
    virtual void SetFourthColor(const engine::spatial::CColor& c) = 0;
    // True when the intensity and one of red, green, blue of the first colour are above 0.
    virtual bool IsLit() = 0;
    // Sets the animation time (clamped or wrapped by the loop mode) and evaluates the tracks.
    virtual void SetAnimationTime(float t) = 0;
    virtual float GetAnimationTime() = 0;
    // Time added by every Update (0 stops the animation).
    virtual void SetAnimationSpeed(float f) = 0;
    virtual float GetAnimationSpeed() = 0;
};

}  // namespace engine::render
