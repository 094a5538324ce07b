// The AI tests' world: a game manager with a scenario, the player "Hero" with
// a test life, a combat zone "ZoneA" around the origin (x -1000..1000) and
// enemies with a test life and an AI component naming a registered definition.
#pragma once

#include <gtest/gtest.h>

#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"

class CAIComponent;
class CCombatZoneComponent;
class CGameManager;
class CScenario;

class AiWorld : public ::testing::Test {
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
    // An enemy at x with a test life (100 of 100, alive) and an AI naming the definition.
    CAIComponent* Enemy(const char* szName, float fX, const char* szDefinition, CTestLife** ppLife = nullptr);

    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
    CTestLife* m_pPlayerLife = nullptr;
    CEntity* m_pZone = nullptr;
    CCombatZoneComponent* m_pZoneComponent = nullptr;
};
