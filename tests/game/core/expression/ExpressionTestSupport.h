// Test doubles for the condition tests: an entity that can be placed, a
// component that answers queries and records what it was sent, a world of
// named entities with two blackboards, and seams with set answers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/expression/IExpressionWorld.h"
#include "game/core/types/TypeRegistration.h"

namespace expression_test {

// An entity whose placement the test sets.
class CTestEntity : public CEntity {
public:
    explicit CTestEntity(const char* pName) : CEntity(base::global::CRntString(pName)) {}
    void Place(const base::math::CVector3D& vPosition, const base::math::CVector3D& vAngles, float fRadius) {
        m_vPosition = vPosition;
        m_vDirection = vAngles;
        m_fRadius = fRadius;
    }
};

// Answers the queries "Life" (f 50), "Name" (s Hero), "Count" (i 7), "Alive"
// (b true) and "Sum" (i, the sum of its two integer arguments); records every
// message it gets as "<owner>:<name>", and the arguments of "Args" (read as
// "ifbs") as "<i>|<f>|<b>|<s>".
class CTestQueryComponent : public CComponent {
    DECLARE_TYPE(CTestQueryComponent, CComponent)

public:
    int32_t OnMessage(SComponentMessage& message) override;

    static std::vector<std::string> s_Received;
};

// A world of named entities, a player, character classes and two blackboards.
class CTestExpressionWorld : public IExpressionWorld {
public:
    CEntity* FindEntity(const base::global::CRntString& sName) override;
    CEntity* GetPlayer() override { return m_pPlayer; }
    CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) override;
    CBlackboard* GetBlackboard() override { return &m_Blackboard; }
    CBlackboard* GetVolatileBlackboard() override { return &m_Volatile; }
    // The game's statistics while m_bStats is set; the null answers otherwise.
    float GetLastGrabTime() override { return m_bStats ? m_fLastGrab : IExpressionWorld::GetLastGrabTime(); }
    bool GetDamageTime(const base::global::CRntString& sName, float& fTime) override;
    float GetLastCombatTime() override { return m_bStats ? m_fLastCombat : IExpressionWorld::GetLastCombatTime(); }
    // 0.25 per list number.
    float GetSampleAverage(int32_t iList, int32_t iCount) override;
    bool IsBossRushActive() override { return m_bBossRush; }
    int32_t GetNumInCombat() override { return m_bStats ? m_iNumInCombat : IExpressionWorld::GetNumInCombat(); }
    float GetItemAmount(CComponent* pInventory, const base::global::CRntString& sItem) override {
        return m_bStats ? m_fItemAmount : IExpressionWorld::GetItemAmount(pInventory, sItem);
    }

    std::map<std::string, CEntity*> m_Entities;
    std::map<std::string, CEntity*> m_Classes;  // class name (as asked) -> first instance
    std::vector<std::string> m_ClassQueries;    // every class name asked for
    CEntity* m_pPlayer = nullptr;
    CBlackboard m_Blackboard;
    CBlackboard m_Volatile;
    bool m_bStats = false;
    bool m_bBossRush = false;
    float m_fLastGrab = 0.0f;
    float m_fLastCombat = 0.0f;
    int32_t m_iNumInCombat = 0;
    float m_fItemAmount = 0.0f;
    std::map<std::string, float> m_DamageTimes;
    std::vector<std::string> m_StatQueries;  // "average <list> <count>", "damage <name>"
};

// A world with the entities Hero (the player, at (1, 2, 3)) and Boss (at
// (5, 0, 0), radius 2, angles (0, 1.5, 0)), each with a CTestQueryComponent
// under "STATS"; the world installed for the test.
class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new entity in the world (owned by the fixture) with a query component under "STATS".
    CTestEntity* AddEntity(const char* pName);
    // Sets a bool in a section of a blackboard.
    static void SetFlag(CBlackboard& board, const char* pSection, const char* pKey, bool bValue);

    CTestExpressionWorld m_World;
    std::vector<std::unique_ptr<CTestEntity>> m_Owned;
    CTestEntity* m_pHero = nullptr;
    CTestEntity* m_pBoss = nullptr;
};

}  // namespace expression_test
