// The magic tests' world: a game manager, an engine without files, a script
// state whose sound and GUI callbacks log their calls, a recording sound
// service and a hero with an inventory, a movement that swims or dives on
// request, a player attack and the magic.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/math/Vector3D.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/core/sound/ISoundService.h"

class CEntity;
class CInventoryComponent;
class CMagicComponent;
class CPlayerAttackComponent;

namespace magic_test {

// A movement whose swim and dive answers a test sets.
class CWaterMovement : public CMovementComponent {
    DECLARE_TYPE(CWaterMovement, CMovementComponent)
public:
    bool IsSwimming() const override { return m_bSwimming; }
    bool IsDiving() const override { return m_bDiving; }
    bool m_bSwimming = false;
    bool m_bDiving = false;
};

// Notes the name of every positional sound played.
class CRecordingSounds : public ISoundService {
public:
    void PlayPositionalSound(const char* szName, base::global::CWeakPtr<sound::ISoundActor>& out, int,
                             const base::math::CVector3D&, float, float, float, float, float) override {
        m_Played.emplace_back(szName);
        out.Assign(nullptr);
    }
    std::vector<std::string> m_Played;
};

class MagicWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Hero", the player: inventory, movement, player attack and magic (maximum 100, full, both
    // powers owned); siblings bound.
    void MakeHero();
    // The script's log since the last read.
    std::string TakeLog();
    // The stored difficulty of the profile (1 to 4; level 0 to 3).
    void SetStoredDifficulty(int iStored);

    CEntity* m_pHero = nullptr;
    CInventoryComponent* m_pInventory = nullptr;
    CWaterMovement* m_pMovement = nullptr;
    CPlayerAttackComponent* m_pAttack = nullptr;
    CMagicComponent* m_pMagic = nullptr;
    CRecordingSounds m_Sounds;
};

}  // namespace magic_test
