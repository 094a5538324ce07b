// CSceneEffect: the scene item behind every effect handle. Adds to the scene
// item a life after which the effect reports itself finished, an emitting
// flag, an alpha with timed fades, a delayed show or hide, and a switch that
// makes the effect's clock follow the engine's time scale. The engine's time
// scale is read through one source that the engine installs (1 until then).
#pragma once

#include <cfloat>

#include "engine/scene/items/SceneItem.h"

namespace engine::scene::sceneItems {

class CSceneEffect : public CSceneItem {
public:
    // A life of this value never runs down.
    static constexpr float kForever = FLT_MAX;
    // The update interval of every effect.
    static constexpr float kUpdateInterval = 0.0001f;

    using TTimeScaleSource = float (*)();
    // Installs the source of the engine's time scale; null restores 1.
    static void SetTimeScaleSource(TTimeScaleSource pfnSource);
    // The engine's time scale now.
    static float GetTimeScale();

    // Forever, emitting, alpha 1, no fade, no delay, following the time scale.
    CSceneEffect();
    ~CSceneEffect() override = default;

    float GetUpdateInterval() override { return kUpdateInterval; }
    // Effects with a render side make or free it here; nothing by default.
    void Activate() override {}
    void Deactivate() override {}

    // Seconds left before the effect reports itself finished.
    virtual float GetLife() { return m_fLife; }
    virtual void SetLife(float fLife) { m_fLife = fLife; }
    // True while the effect produces new output.
    virtual bool IsEmitting() { return m_bEmitting; }
    virtual void SetEmitting(bool bEmitting) { m_bEmitting = bEmitting; }
    // Overall opacity or intensity.
    virtual float GetAlpha() { return m_fAlpha; }
    virtual void SetAlpha(float fAlpha) { m_fAlpha = fAlpha; }
    // Fades alpha from start (the current alpha when negative) to target over
    // duration; shows the item first and hides it at the end when asked.
    virtual void StartFade(float fDuration, float fTarget, float fStart, bool bShowNow, bool bHideAtEnd);
    // Applies the visibility once the delay has run out.
    virtual void SetVisibleAfter(float fDelay, bool bVisible);
    // The selected point of effects with several points; 0 here.
    virtual int GetSelectedPoint() { return 0; }
    virtual void SelectPoint(int) {}
    // The number of points; 1 here.
    virtual int GetPointCount() { return 1; }
    virtual void SetPointCount(int) {}
    // Starts the effect again; nothing here.
    virtual void Restart() {}
    // A signal passed to the render side; nothing here.
    virtual void Signal() {}

    // True when the life counts in the engine's scaled time.
    bool GetFollowTimeScale() const { return m_bFollowTimeScale; }
    void SetFollowTimeScale(bool bFollow) { m_bFollowTimeScale = bFollow; }
    // Fade and delay state, for the handles and tests.
    float GetFadeTimeLeft() const { return m_fFadeTimeLeft; }
    float GetDelayTimeLeft() const { return m_fDelayTimeLeft; }

    // Life, fade and delay with the frame's dt.
    void OnTransformUpdated(float fTime) override;
    // An explicit visibility cancels a pending delayed one.
    void SetVisible(bool bVisible) override;
    // True while life is left.
    bool IsActive() override { return m_fLife > 0.0f; }

protected:
    // The shared update: the scene item's own work, then (while visible) life,
    // fade and delay with dt. bScaled tells that dt already follows the time
    // scale, so the life does not scale it a second time.
    void UpdateEffect(float dt, bool bScaled);
    // dt times the engine's time scale when the effect follows it.
    float ScaleTime(float dt) const;

    float m_fLife = kForever;
    bool m_bEmitting = true;
    float m_fAlpha = 1.0f;
    float m_fFadeDuration = 0.0f;
    float m_fFadeTimeLeft = 0.0f;
    float m_fFadeStart = 0.0f;
    float m_fFadeTarget = 0.0f;
    bool m_bHideAtFadeEnd = false;
    float m_fDelayTimeLeft = 0.0f;
    bool m_bVisibleAfterDelay = false;
    bool m_bFollowTimeScale = true;
};

}  // namespace engine::scene::sceneItems
