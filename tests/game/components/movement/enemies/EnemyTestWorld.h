// The enemy movement tests' world: the movement tests' world (scenario from
// collision source, classes from source text, the game's entity answers) with
// a player, AI components with definitions of their own, the navigation
// component, and enemies made with the mover of a given class.
#pragma once

#include <string>
#include <vector>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "tests/game/components/movement/motion/MovementTestWorld.h"
#include "tests/support/ai/TestEnemyDefinition.h"

// The AI component with a definition of its own (walk switches on it) and its test state current.
class CTestAIComponent : public CAIComponent {
    DECLARE_TYPE(CTestAIComponent, CAIComponent)
public:
    // Makes the machine's state of the class current ("" the test state), with the seconds
    // spent in it.
    void UseState(const char* szClass, float fTimeInState = 0.0f);

    CTestAIState* m_pState = nullptr;
};

// Finds the world's entities and answers its player; destroyed entities are listed.
class CEnemyTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity* pEntity) override { m_Destroyed.push_back(pEntity); }
    CEntity* FindEntity(const base::global::CRntString& sName) const override { return m_pBase->FindEntity(sName); }
    CBlackboard* GetCurrentGameBlackboard() override { return nullptr; }
    CScenario* GetScenario() const override { return m_pBase->GetScenario(); }
    CEntity* GetPlayer() override { return m_pPlayer; }
    CMovementTestRegistry* m_pBase = nullptr;
    CEntity* m_pPlayer = nullptr;
    std::vector<CEntity*> m_Destroyed;
};

class EnemyWorld : public MovementWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // An entity with a mover of the class under "MOVEMENT" (with the parts of MakeEntity).
    CTestEntity* MakeMover(const char* szName, const char* szMovementClass, const SParts& parts);
    // An enemy of radius 20 with the mover and the class (source text).
    CTestEntity* MakeEnemy(const char* szName, const char* szMovementClass = "CEnemyMovement",
                           const char* szClassSource = nullptr);
    // The player "Hero" (a player movement) at the position.
    CTestEntity* MakePlayer(const base::math::CVector3D& vPosition);
    // The AI stand-in and the navigation component of the entity, added and bound.
    CTestAIComponent* AddAI(CEntity* pEntity);
    CAINavigationComponent* AddNavigation(CEntity* pEntity);

public:
    // The entity's mover.
    template <class T = CEnemyMovement>
    static T* Mover(CEntity* pEntity) {
        return pEntity->GetComponent<T>(base::global::CRntString("MOVEMENT"));
    }
    // The current action's name ("" for none).
    static std::string ActionOf(CEntity* pEntity);
    // SetLocomotion with all three values.
    static void Locomotion(CEntity* pEntity, const base::math::CVector3D& vMove, const base::math::CVector3D& vFacing,
                           float fSpeed);

protected:
    CEnemyTestRegistry m_Enemies;
};

// A floor from x -3000 to 3000, z -1000 to 1000, at y 0, and a wall across it at x 1000.
extern const char* const kEnemyFloor;
// The class "Grunt": relax, walk, back, and the start and stop actions (the default).
extern const char* const kGruntClass;
// The class "Grunt" without start and stop actions.
extern const char* const kPlainGruntClass;
