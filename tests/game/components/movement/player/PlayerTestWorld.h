// The player movement tests' world: a registry that finds the test entities
// and answers the scenario, a scenario whose collision the level tool writes
// from source text, character classes written by the class tool, and a player
// entity "Hero" with the player's siblings: animation, callbacks, model
// updater, interpolation, input and the player movement (a CTestPlayerMovement
// whose floor offset the test sets; the model's "DC_Floor" would give it).
// Stand-ins carry the class names of siblings not built yet (attack, life,
// smart-object user, inventory, reaction).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/types/TypeRegistration.h"
#include "tests/support/attack/TestAttack.h"
#include "tests/support/attack/TestPlayerAttack.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/life/TestLife.h"

class CAnimationComponent;
class CCharClass;
class CInputComponent;
class CScenario;

// The player movement with a floor offset set by the test.
class CTestPlayerMovement : public CPlayerMovement {
    DECLARE_TYPE(CTestPlayerMovement, CPlayerMovement)
public:
    float GetFloorOffset() const override { return GetSibling(E_SIBLING_MODEL_UPDATER) ? m_fTestFloorOffset : 0.0f; }
    float m_fTestFloorOffset = 20.0f;
    // The game clock the test sets.
    float GetGameClock() const override { return m_fTestClock; }
    float m_fTestClock = 0.0f;
};

// The model updater recording the whip nodes handed to code or back to the animation.
class CTestPlayerModel : public CModelUpdaterComponent {
    DECLARE_TYPE(CTestPlayerModel, CModelUpdaterComponent)
public:
    bool SetNodeAnimated(base::global::CStrId node, bool bAnimated) override;
    std::vector<std::pair<std::string, bool>> m_Animated;
};

// Stand-ins of siblings not built yet, found by class name ("CSmartObjectUserComponent" is
// registered by the world; the attack is "CTestPlayerAttack", the life "CTestLife").
class CTestPlayerSibling : public CComponent {
    DECLARE_TYPE(CTestPlayerSibling, CComponent)
public:
    CEntity* m_pObject = nullptr;  // the smart object held
    int32_t m_iState = 0;          // the smart object's use state
    bool m_bFlag = false;          // the chain flag
};

// An entity whose size the test sets.
class CTestPlayerEntity : public CEntity {
public:
    using CEntity::CEntity;
    void SetSize(float fRadius, float fHalfHeight, float fCentreHeight) {
        m_fRadius = fRadius;
        m_fHeight = fHalfHeight;
        m_fVerticalOffset = fCentreHeight;
    }
    void SetTestName(const char* szName) { m_sName = base::global::CRntString(szName); }
};

class CPlayerTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { pEntity->Freeze(); }
    CEntity* FindEntity(const base::global::CRntString& sName) const override;
    CBlackboard* GetCurrentGameBlackboard() override { return m_pBlackboard; }
    CBlackboard* m_pBlackboard = nullptr;  // none unless the test gives one
    CScenario* GetScenario() const override { return m_pScenario; }
    std::map<std::string, CEntity*> m_Entities;
    CScenario* m_pScenario = nullptr;
};

class PlayerMovementWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the player gets.
    struct SParts {
        bool m_bInput = true;
        bool m_bAttack = true;
        bool m_bModel = true;
        float m_fRadius = 10.0f;
        float m_fHalfHeight = 30.0f;
        float m_fCentreHeight = 40.0f;
    };
    // The player "Hero" of the class source with the siblings; it joins the scenario when
    // there is one. Bound, initialised, playing "relax" when the class has it.
    CTestPlayerEntity* MakePlayer(const std::string& sClassSource, const SParts& parts);
    CTestPlayerEntity* MakePlayer(const std::string& sClassSource) { return MakePlayer(sClassSource, SParts()); }
    // Another entity with an animation (and a plain movement) of the class source.
    CTestPlayerEntity* MakeEntity(const char* szName, const std::string& sClassSource);
    // Adds a component of a registered class under the key and refreshes the siblings.
    CComponent* AddComponent(CEntity* pEntity, const char* szClass, const char* szKey);
    // Makes the scenario from collision source text (replacing any) and lets every entity join it.
    CScenario* MakeScenario(const std::string& sCollisionSource);
    // Plays the action now (forced).
    static void Play(CEntity* pEntity, const char* szAction);
    static CAnimationComponent* AnimationOf(CEntity* pEntity);
    // Queues a button event (kind 1 pressed, 2 held) on the player's input.
    void Queue(EInputAction eAction, int32_t iKind);
    // One frame: the animation, then the movement.
    void Frame(float fStep);

    CPlayerTestRegistry m_Registry;
    // The scenario, the teams and life answer as in the game.
    test::CScopedEntityWorld m_EntityWorld;
    std::vector<CTestPlayerEntity*> m_Entities;
    std::vector<CCharClass*> m_Classes;
    CScenario* m_pScenario = nullptr;
    CTestPlayerEntity* m_pHero = nullptr;
    CTestPlayerMovement* m_pMovement = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CInputComponent* m_pInput = nullptr;
    CTestPlayerModel* m_pModel = nullptr;
    CComponent* m_pAttack = nullptr;
};

// One frame at 30 frames per second.
inline constexpr float kPlayerFrame = 1.0f / 30.0f;
// A floor at y 0 from x -1000 to 1000 (normal up).
extern const char* const kPlayerFloor;

// ---- The air tests' world

// The player movement of the air tests: a double jump while not spent (when the
// test allows one), and a floor projection the test can make miss.
class CTestAirMovement : public CTestPlayerMovement {
    DECLARE_TYPE(CTestAirMovement, CTestPlayerMovement)
public:
    bool CanDoubleJump() const override { return m_bDoubleJumpAllowed && !m_bDoubleJumpSpent; }
    void ProjectToFloor(base::math::CVector3D& vOut, const base::math::CVector3D& vFrom, float fLength,
                        bool& bFound) override;
    bool m_bDoubleJumpAllowed = false;
    bool m_bProjectionMisses = false;
};

class PlayerAirWorld : public PlayerMovementWorld {
protected:
    // The player "Hero" as MakePlayer makes it, its movement a CTestAirMovement, with a
    // test life ("CTestLife", or the class named) under "LIFE" when asked.
    CTestPlayerEntity* MakeAirPlayer(const std::string& sClassSource, bool bLife, const char* pLifeClass = "CTestLife");
    CTestAirMovement* m_pAir = nullptr;
    CComponent* m_pLife = nullptr;
};
