// The movement tests' world: a registry that finds the test entities and
// answers the scenario, a scenario whose collision the level tool writes from
// source text, character classes written by the class tool, and entities with
// a movement component whose floor offset the test sets (the model updater
// sibling stands for the model; the offset would come from its "DC_Floor").
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/TypeRegistration.h"
#include "tests/support/attack/TestAttack.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"

class CAnimationComponent;
class CCharClass;
class CScenario;

// The movement with a floor offset set by the test.
class CTestMovement : public CMovementComponent {
    DECLARE_TYPE(CTestMovement, CMovementComponent)
public:
    float GetFloorOffset() const override { return GetSibling(E_SIBLING_MODEL_UPDATER) ? m_fTestFloorOffset : 0.0f; }
    float m_fTestFloorOffset = 20.0f;
};

// An entity whose size the test sets.
class CTestEntity : public CEntity {
public:
    using CEntity::CEntity;
    void SetSize(float fRadius, float fHalfHeight, float fCentreHeight) {
        m_fRadius = fRadius;
        m_fHeight = fHalfHeight;
        m_fVerticalOffset = fCentreHeight;
    }
};

// The game's scenario, team and entity-collision answers.
class CTestMovementEntityWorld : public CGameEntityWorld {};

class CMovementTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { pEntity->Freeze(); }
    CEntity* FindEntity(const base::global::CRntString& sName) const override;
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CScenario* GetScenario() const override { return m_pScenario; }
    CEntity* GetPlayer() override { return m_pPlayer; }
    std::map<std::string, CEntity*> m_Entities;
    CScenario* m_pScenario = nullptr;
    CEntity* m_pPlayer = nullptr;
};

class MovementWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What an entity gets.
    struct SParts {
        const char* m_pClassSource = nullptr;  // null: no class
        bool m_bAnimation = true;
        bool m_bModel = true;
        float m_fRadius = 10.0f;
        float m_fHalfHeight = 30.0f;
        float m_fCentreHeight = 40.0f;
    };
    // An entity "sName" with a CTestMovement under "MOVEMENT" and the parts; it joins the
    // scenario when there is one. Owned by the world.
    CTestEntity* MakeEntity(const char* szName, const SParts& parts);
    // The entity's movement and animation.
    static CTestMovement* MovementOf(CEntity* pEntity);
    static CAnimationComponent* AnimationOf(CEntity* pEntity);
    // Adds a component of a registered class under the key and refreshes the siblings.
    CComponent* AddComponent(CEntity* pEntity, const char* szClass, const char* szKey);
    // Makes the scenario from collision source text (replacing any) and lets every entity join it.
    CScenario* MakeScenario(const std::string& sCollisionSource);
    // Plays the action now (forced).
    static void Play(CEntity* pEntity, const char* szAction);

    CMovementTestRegistry m_Registry;
    // The scenario, the teams and the entity collision answer as in the game.
    test::CScopedInterface<IEntityWorld, CTestMovementEntityWorld> m_EntityWorld;
    std::vector<CTestEntity*> m_Entities;
    std::vector<CCharClass*> m_Classes;
    CScenario* m_pScenario = nullptr;
};

// One frame at 30 frames per second.
inline constexpr float kFrame = 1.0f / 30.0f;
