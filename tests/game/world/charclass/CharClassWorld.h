// The world of the manager and pool tests: a game manager with a scenario,
// the world's seams, test components under the class names the code looks
// for, and the singletons torn down after each case.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/global/RntString.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "tests/game/world/charclass/CharClassTestSupport.h"
#include "tests/support/entity/GameEntityInterfaces.h"

class CEntity;
class CGameManager;
class CScenario;
class CTypedObject;

// A spawn point whose class is named without being loaded.
class CTestSpawnPoint : public CSpawnPointComponent {
    DECLARE_TYPE(CTestSpawnPoint, CSpawnPointComponent)
public:
    void NameClass(const char* szClass) { m_sCharClass = szClass; }
};

class CharClassWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the class file under the logic folder of the name and loads it.
    void AddClass(const std::string& sName, const std::string& sBody);
    // The frame's deferred steps after a return: the registry and the scenario forget it.
    void AfterReturn();
    // A scenario entity with a spawn point of the class.
    CEntity* AddSpawnPoint(const char* szClass);

    charclass_test::CScratchFiles m_Files;
    // The scenario and the character classes answer the entity as in the game.
    test::CScopedEntityWorld m_EntityWorld;
    test::CScopedEntityClassData m_ClassData;
    CGameManager* m_pManager = nullptr;
    CScenario* m_pScenario = nullptr;
};
