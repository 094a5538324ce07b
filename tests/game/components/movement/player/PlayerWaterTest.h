// The world of the water, rope and free-motion tests: water volumes as
// trigger components with their water flags, an effect component with "swim" and "dive" effects
// that record what is asked of them, and a sound service that records the
// positional sounds played.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/game/components/movement/player/PlayerTestWorld.h"

#include "engine/items/effects/IEffect.h"
#include "game/core/sound/ISoundService.h"

// An effect handle that only records.
class CTestEffect : public engine::items::effect::IEffect {
public:
    explicit CTestEffect(uint32_t uId) : IEffect(uId) {}
    bool IsEmitting() override { return m_bEmitting; }
    void SetEmitting(bool b) override { m_bEmitting = b; }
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
    void Restart() override { ++m_iRestarts; }
    void Signal() override {}
    void* GetSubItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneItem() override { return nullptr; }
    engine::scene::sceneItems::ISceneItem* GetSceneNode() override { return nullptr; }
    void Release() override {}
    void SetPosition(const base::math::CVector3D& v) override { m_vPosition = v; }
    bool IsVisible() override { return m_bVisible; }
    void SetVisible(bool b) override { m_bVisible = b; }
    bool DetachFromParent() override { return false; }
    bool DetachChildren() override { return false; }

    bool m_bEmitting = true;
    bool m_bVisible = false;
    int m_iRestarts = 0;
    base::math::CVector3D m_vPosition;
};

// The positional sounds played, by name.
class CTestSoundService : public ISoundService {
public:
    void PlayPositionalSound(const char* szName, base::global::CWeakPtr<sound::ISoundActor>& out, int,
                             const base::math::CVector3D&, float, float fMin, float fMax, float, float) override {
        m_Played.push_back(szName);
        m_fMinDistance = fMin;
        m_fMaxDistance = fMax;
        out.Assign(nullptr);
    }
    std::vector<std::string> m_Played;
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
};

class PlayerWaterWorld : public PlayerAirWorld {
protected:
    enum EWaterFlag { kSwim = 1, kDive = 2 };

    void SetUp() override;
    void TearDown() override;
    // A water volume: a trigger box of the half size centred at the point, with the water
    // flags, listed by the scenario it joins.
    CComponent* MakeWater(const char* szName, const base::math::CVector3D& vCentre, const base::math::CVector3D& vHalf,
                          int iFlags);
    // A new world for the next case of a table.
    void Restart() {
        TearDown();
        m_Entities.clear();
        m_Classes.clear();
        m_Registry.m_Entities.clear();
        m_pScenario = nullptr;
        SetUp();
    }
    // The player "Hero" of the class in the collision, at the point, with life, effects and a breath level.
    void MakeHero(const std::string& sClass, const std::string& sCollision, const base::math::CVector3D& vAt);

    CTestSoundService m_Sounds;
    CTestEffect m_SwimEffect{0xFFFF0101u};
    CTestEffect m_DiveEffect{0xFFFF0102u};
};

// The water tests' player class: the fall, the swim and dive actions (no
// gravity except in "divesink"), flying, the rope and border actions.
extern const char* const kWaterHeroClass;
