// The hunchback tests' world: the AI test world with the hunchback's and the
// bunch's definitions registered ("HunchDef", "BunchDef") and a plain test
// definition for other fighters ("GruntDef"). Fighters of the class given carry
// an animation ("relax", "block" with "Is Blocking", "blockend", "throw"), an AI attack, an
// enemy movement, a model updater, a navigation and an entity collision, stand
// in zone A right of the player "Hero" at x 0 and are in their CHASE state.
// A library room can replace the scenario: a floor at y -10 and walls.
#pragma once

#include <initializer_list>

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/core/state/StateMachine.h"
#include "tests/game/components/ai/AiTestWorld.h"

class CCharClass;
class CEnemyDefinition;

class HunchbackWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fighter at x of the class ("Hunchback", "Bunch" or "Grunt") on the definition, in CHASE.
    CAIComponent* Fighter(const char* szName, float fX, const char* szClass, const char* szDefinition,
                          float fRadius = 50.0f);
    // The fighter's CHASE state as its class.
    template <class T>
    static T* Chase(CAIComponent* pAI) {
        auto* pElement =
            pAI->GetStateMachine()->GetStates().Find(base::global::CRntString(T::GetStaticType()->GetName()));
        return pElement != nullptr ? static_cast<T*>(pElement->GetValue()) : nullptr;
    }
    // The scenario becomes a room of the name with a floor at y -10 from x -20000 to 20000 and
    // a wall at each x; the player, the zone and later fighters join it (earlier ones go with
    // the old room).
    void UseRoom(const char* szScenarioName, std::initializer_list<float> walls);
    // Lines the zone's fighters up.
    void LineUp();
    static void Play(CAIComponent* pAI, const char* szAction);
    static void MoveTo(CEntity* pEntity, float fX);

    CCharClass* m_pClasses[3] = {nullptr, nullptr, nullptr};
    CEnemyDefinition* m_pHunchDef = nullptr;
    CEnemyDefinition* m_pBunchDef = nullptr;
    CEnemyDefinition* m_pGruntDef = nullptr;
};
