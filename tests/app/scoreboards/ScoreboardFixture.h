// Shared set-up of the scoreboard and boss-rush tests: the local Steam service
// with leaderboards on, a signed-in online user, a game blackboard reached
// through the entity registry, the boss rush's game view and a script state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/IEntityRegistry.h"
#include "services/scoreboards/IBossRushGame.h"
#include "services/scoreboards/ScoreboardManager.h"

class CTestRegistry : public IEntityRegistry {
public:
    void DestroyEntity(CEntity*) override {}
    CEntity* FindEntity(const base::global::CRntString&) const override { return nullptr; }
    CBlackboard* GetCurrentGameBlackboard() override { return m_pBlackboard; }
    CBlackboard* m_pBlackboard = nullptr;
};

class CTestBossRushGame : public IBossRushGame {
public:
    float GetTimeScale() const override { return m_fTimeScale; }
    CEntity* GetPlayer() const override { return m_pPlayer; }
    CBlackboard* GetProfileBlackboard() const override { return m_pProfile; }
    float m_fTimeScale = 1.0f;
    CEntity* m_pPlayer = nullptr;
    CBlackboard* m_pProfile = nullptr;
};

class ScoreboardFixture : public ::testing::Test {
protected:
    static constexpr uint64_t kOwnId = 7001;

    void SetUp() override;
    void TearDown() override;

    // Runs a Lua chunk on the test's script state.
    void RunLua(const char* szChunk);
    // A global of the script state as an integer or a text.
    int64_t LuaInt(const char* szExpression);
    std::string LuaText(const char* szExpression);
    // Calls Update until the running request has called back (bounded).
    void FinishRequest();

    void SetProgress(const char* szName, int32_t iValue);
    // The integer of GAME_PROGRESS, -1 when missing.
    int32_t GetProgress(const char* szName);

    CScoreboardManager& Manager() { return *CScoreboardManager::GetInstance(); }

    CBlackboard m_GameBlackboard;
    CBlackboard m_ProfileBlackboard;
    CTestRegistry m_Registry;
    CTestBossRushGame m_Game;
};
