// Puts the achievement manager in a state its own steps never reach (writing),
// for the saved-game deferral tests.
#pragma once

#include "services/achievements/AchievementManager.h"

struct SAchievementManagerTestAccess {
    static void SetWriting(bool bWriting) {
        CAchievementManager* pManager = CAchievementManager::GetInstance();
        pManager->m_eState = bWriting ? CAchievementManager::E_STATE_WRITING : CAchievementManager::E_STATE_NOT_STARTED;
    }
};
