// The zombie tests' world: the AI test world with the player "Hero" (radius
// 20) in the scenario, the registered definitions "ZombieDef" (walking zombie)
// and "CrawlerDef" (crawler), and zombies of the character class "Zombie"
// (actions "relax", "walk", "airwalk", "attackscratch1"), answering the class
// name they are given, each with a test life, an animation, an AI attack
// component, a model updater, an optional enemy movement and the zombie AI.
#pragma once

#include "tests/game/components/ai/AiTestWorld.h"

class CCharClass;
class CEnemyDefinition;
class CZombieAIComponent;

class ZombieWorld : public AiWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A zombie at x (radius 50) on the registered definition, answering the class name (none:
    // no character class).
    CZombieAIComponent* Zombie(const char* szName, float fX, const char* szDefinition = "ZombieDef",
                               const char* szClass = "Zombie", bool bMovement = false);
    // The registered definition of the name.
    static CEnemyDefinition* Definition(const char* szName);
    // The entity's current action ("" without one).
    static const char* Action(const CEntity* pEntity);

    CCharClass* m_pClass = nullptr;
};
