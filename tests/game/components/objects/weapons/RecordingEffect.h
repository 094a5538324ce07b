// An effect handle without a scene that notes its emission and restarts, for
// the weapons' named effects (registered on an FX component by the test).
#pragma once

#include <cstdint>

#include "engine/items/effects/IEffect.h"

namespace weapons_test {

class CRecordingEffect : public engine::items::effect::IEffect {
public:
    explicit CRecordingEffect(uint32_t uId) : IEffect(uId) { SetKind(13); }
    bool IsEmitting() override { return m_bEmitting; }
    // Counts each call, even one that sets the state it already has. That lets a test tell an
    // effect switched once from one set again in every frame.
    void SetEmitting(bool b) override {
        m_bEmitting = b;
        ++m_iSwitches;
    }
    float GetLife() override { return 1.0f; }
    void SetLife(float) override {}
    int GetSelectedPoint() override { return 0; }
    void SelectPoint(int) override {}
    int GetPointCount() override { return 1; }
    void SetPointCount(int) override {}
    bool GetFollowTimeScale() override { return false; }
    void SetFollowTimeScale(bool) override {}
    float GetAlpha() override { return 1.0f; }
    void SetAlpha(float) override {}
    void StartFade(float, float, float, bool, bool) override {}
    void SetVisibleAfter(float, bool) override {}
    const char* GetResourceName() override { return ""; }
    // Counts the call and leaves the emission state as it was.
    void Restart() override { ++m_iRestarts; }
    void Signal() override {}
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return nullptr; }
    // Frees nothing: the test that made the effect owns it, and a delete here would be followed by
    // a second one.
    void Release() override {}
    bool IsVisible() override { return m_bVisible; }
    void SetVisible(bool b) override { m_bVisible = b; }
    bool DetachFromParent() override { return false; }
    bool DetachChildren() override { return false; }

    bool m_bEmitting = false;
    bool m_bVisible = false;
    // Calls of SetEmitting and of Restart.
    int m_iSwitches = 0;
    int m_iRestarts = 0;
};

}  // namespace weapons_test
