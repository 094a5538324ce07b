// SSmartObjectStage: what one use stage of a smart object does (the user's and
// the object's actions, a sound, magic and life changes, a Lua function and
// triggered actions), and the stage numbers with their data names. The
// triggered actions are owned.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

struct STriggeredAction;

// The use stages; kNoUseStage stands for no object held.
enum ESmartObjectUseStage : int32_t {
    E_USE_STAGE_IDLE = 0,
    E_USE_STAGE_START = 1,
    E_USE_STAGE_USE = 2,
    E_USE_STAGE_SUCCESS = 3,
    E_USE_STAGE_FAILURE = 4,
    E_USE_STAGE_COUNT = 5,
};
inline constexpr int32_t kNoUseStage = 0x7fff;

// The stage of a data name ("idle" ... "failure", any letter case); -1 for any other text.
int32_t ParseUseStage(const char* szName);
// The script event raised on entering the stage ("OnSmartObjectIdle" ...).
const char* UseStageEventName(int32_t iStage);

struct SSmartObjectStage {
    SSmartObjectStage() = default;
    SSmartObjectStage(const SSmartObjectStage&) = delete;
    SSmartObjectStage& operator=(const SSmartObjectStage&) = delete;
    // Deletes the triggered actions.
    ~SSmartObjectStage();

    base::global::CRntString m_sUserAction = "";
    base::global::CRntString m_sObjectAction = "";
    base::global::CRntString m_sSound = "";
    bool m_bDisableAfter = false;
    float m_fMagicChange = 0.0f;
    float m_fLifeChange = 0.0f;
    bool m_bWaitForUserAction = true;
    bool m_bCompletesOnInput = true;
    float m_fProgressIncrement = 0.0f;
    base::global::CRntString m_sLuaFunction = "";
    base::global::CRntList<STriggeredAction*> m_TriggeredActions;  // owned
};
