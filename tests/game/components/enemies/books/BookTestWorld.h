// The flying-book tests' world: a game manager with a scenario, the player
// "Hero" (player life 60 of 100, magic 40 of 100, radius 50) at x 0, a combat
// zone "ZoneA", the three book definitions registered ("BookDef",
// "ProtectiveDef", "BerserkerDef"), a summonable class "Imp" and the book's
// and allies' classes. The game time starts at 100 and moves with Step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "engine/items/effects/IEffect.h"
#include "game/core/entity/Entity.h"
#include "tests/support/entity/GameEntityInterfaces.h"

class CAIComponent;
class CCharClass;
class CCombatZoneComponent;
class CGameManager;
class CMagicComponent;
class CPlayerLifeComponent;
class CScenario;

// An effect handle that records what is asked of it (particle kind unless set).
class CBookTestEffect : public engine::items::effect::IEffect {
public:
    explicit CBookTestEffect(uint32_t uId, int iKind = 13) : IEffect(uId) { SetKind(iKind); }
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
    bool IsVisible() override { return m_bVisible; }
    void SetVisible(bool b) override { m_bVisible = b; }
    bool DetachFromParent() override { return false; }
    bool DetachChildren() override { return false; }

    bool m_bEmitting = false;
    bool m_bVisible = false;
    int m_iRestarts = 0;
};

class BookWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loose entity at x.
    CEntity* Make(const char* szName, float fX);
    // A component of class T under the key, added and the cache refreshed.
    template <class T>
    static T* Add(CEntity* pEntity, const char* szKey) {
        T* p = static_cast<T*>(T::Create(base::mem::E_ALLOC_LOGIC));
        p->Setup(base::global::CRntString(szKey), 0, 0.0f);
        pEntity->AddComponent(p);
        pEntity->UpdateComponentCache();
        return p;
    }
    // A book of the definition at x: test life, animation, AI attack, enemy movement, model
    // updater, navigation, an FX component with every glow and mode effect, then its AI; its
    // CHASE state current. The state, of class T.
    template <class T>
    T* Book(const char* szName, float fX, const char* szDefinition) {
        return static_cast<T*>(MakeBook(szName, fX, szDefinition));
    }
    // An ally at x: enemy life (100), AI attack, model updater, and a team member.
    CEntity* Ally(const char* szName, float fX);
    // The scenario's collision from a readable source.
    void LoadCollision(const std::string& sSource);
    // Team members without components until the team holds the count.
    void FillTeamTo(int32_t iCount);
    // Moves the game time on by dt, then updates the state.
    template <class T>
    void Step(T* pState, float fElapsed, int iTimes = 1) {
        for (int i = 0; i < iTimes; ++i) {
            m_fNow += fElapsed;
            base::global::PublishGameTime(m_fNow);
            pState->Update(fElapsed);
        }
    }
    // The named effect of the book made last.
    CBookTestEffect* Effect(const char* szName) const;
    // The current action of the entity.
    static std::string ActionOf(const CEntity* pEntity);
    static void Play(CEntity* pEntity, const char* szAction);

    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
    CPlayerLifeComponent* m_pPlayerLife = nullptr;
    CMagicComponent* m_pPlayerMagic = nullptr;
    CEntity* m_pZone = nullptr;
    CCombatZoneComponent* m_pZoneComponent = nullptr;
    CEntity* m_pBook = nullptr;
    CAIComponent* m_pBookAI = nullptr;
    float m_fNow = 100.0f;
    std::vector<CCharClass*> m_Classes;
    std::vector<std::unique_ptr<CBookTestEffect>> m_Effects;

private:
    CTypedObject* MakeBook(const char* szName, float fX, const char* szDefinition);
};
