// The world of the combat-level tests: the engine and the effect pools, the
// game manager with its script state (whose level table "RoomA" notes every
// call), a scenario made from collision source text, and the player "Hero"
// (input, player movement, inventory) of radius 50.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "tests/support/entity/GameEntityInterfaces.h"
#include "tests/support/files/ScratchFiles.h"

class CCharClass;
class CGameManager;
class CInventoryComponent;
class CPlayerMovement;
class CScenario;

namespace combat_level_test {

// A floor from x -3000 to 3000 at y 0 (depth -1000 to 1000).
extern const char* const kFloor;

class CombatLevelWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh scenario "RoomA" of level "LevelA" from the collision source, made current.
    CScenario* MakeScenario(const std::string& sCollision);
    // An entity of the game manager at the point, registered with the scenario unless told otherwise
    // (an entity registered after its components are added lets them join the scenario's lists).
    CEntity* MakeEntity(const char* pName, const base::math::CVector3D& vAt, bool bRegister = true);
    // The player at the point, with the grip item unless told otherwise.
    CEntity* MakeHero(const base::math::CVector3D& vAt, bool bGripItem = true);

    template <class T>
    T* Add(CEntity* pEntity, const char* pKey) {
        T* pComponent = base::mem::New<T>(base::mem::E_ALLOC_LOGIC);
        pComponent->Setup(base::global::CRntString(pKey), 0, 0.0f);
        pEntity->AddComponent(pComponent);
        pEntity->UpdateComponentCache();
        return pComponent;
    }
    // The level script's calls since the last read, joined by ";".
    std::string Calls() const;

    test_support::CScratchFiles m_Files;
    test::CScopedEntityWorld m_EntityWorld;
    CGameManager* m_pGame = nullptr;
    CScenario* m_pScenario = nullptr;
    CCharClass* m_pHeroClass = nullptr;
    CEntity* m_pHero = nullptr;
    CPlayerMovement* m_pMovement = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
};

}  // namespace combat_level_test
