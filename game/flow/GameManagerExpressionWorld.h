// CGameManagerExpressionWorld: the game manager's answers to the condition
// language (entities by name, the player, character-class instances and the
// two blackboards conditions read), with the player statistics, the boss rush
// the team manager and the inventory's item amounts. Installed
// by CGameManager::Init, removed when the game manager is destroyed.
#pragma once

#include "game/core/expression/IExpressionWorld.h"

class CGameManager;

class CGameManagerExpressionWorld : public IExpressionWorld {
public:
    // Installs the world of the game manager as the conditions' world.
    static void Install(CGameManager* pManager);
    // Puts the null world back when the game manager's world is installed.
    static void Remove(CGameManager* pManager);

    CEntity* FindEntity(const base::global::CRntString& sName) override;
    CEntity* GetPlayer() override;
    CEntity* GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) override;
    CBlackboard* GetBlackboard() override;
    CBlackboard* GetVolatileBlackboard() override;
    float GetLastGrabTime() override;
    bool GetDamageTime(const base::global::CRntString& sName, float& fTime) override;
    float GetLastCombatTime() override;
    float GetSampleAverage(int32_t iList, int32_t iCount) override;
    bool IsBossRushActive() override;
    int32_t GetNumInCombat() override;
    float GetItemAmount(CComponent* pInventory, const base::global::CRntString& sItem) override;

private:
    CGameManager* m_pManager = nullptr;
};
