// CGameManager: slow motion and the time scale, difficulty, play time and the
// enemy waiting for its finishing move.
#include "game/flow/GameManager.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaFunctionCall.h"
#include "game/core/script/ScriptState.h"
#include "game/core/types/Props.h"
#include "services/scoreboards/BossRush.h"
#include "window/FrameTimer.h"

using base::global::CRntString;

namespace {

// Longest text result of an end-of-slow-motion call that is read.
constexpr size_t kMaxResultText = 255;

// The frame clock's real frame time in seconds.
float RealFrameTime() { return static_cast<float>(CFrameTimer::GetInstance()->GetElapsed()) / 1000.0f; }

// Pushes the named function ("Table.Function", or a plain global); false with nothing pushed.
bool PushFunction(lua_State* pState, const char* szName) {
    if (std::strchr(szName, '.') != nullptr) return LuaPushDottedFunction(pState, szName);
    lua_getglobal(pState, szName);
    if (lua_isfunction(pState, -1)) return true;
    lua_pop(pState, 1);
    return false;
}

// Calls the function with one argument per format letter, the i-th read from
// the block under "Param<i>" (no arguments without a block); a text result is
// read and dropped.
void CallWithParams(const char* szFunction, const char* szFormat, CProps* pParams) {
    // As with every script call, without a script state nothing runs.
    lua_State* pState = g_pScriptState;
    if (pState == nullptr) return;  // see above
    // The height taken here is restored on the later exits, which drops the function, its
    // arguments and the result or error message together.
    const int iTop = lua_gettop(pState);
    if (!PushFunction(pState, szFunction)) return;
    // Without a block the count is zero whatever the format says, so the loop below never touches
    // the null pointer.
    const int iArgs = pParams != nullptr ? static_cast<int>(std::strlen(szFormat)) : 0;
    // The function is already on the stack at this point, so a failed check has to remove it
    // before leaving.
    if (!lua_checkstack(pState, iArgs + 1)) {
        lua_settop(pState, iTop);
        return;
    }
    for (int i = 0; i < iArgs; ++i) {
        char szName[32];
        // Names count from 1: the format "fs" reads Param1 as a number and Param2 as text.
        std::snprintf(szName, sizeof(szName), "Param%d", i + 1);
        const CRntString sName(szName);
        switch (szFormat[i]) {
            case 'b': {
                bool bValue = false;
                pParams->GetBool(sName, bValue, false);
                lua_pushboolean(pState, bValue ? 1 : 0);
                break;
            }
            case 'f': {
                float fValue = 0.0f;
                pParams->GetFloat(sName, fValue, false);
                lua_pushnumber(pState, fValue);
                break;
            }
            case 'i': {
                int32_t iValue = 0;
                pParams->GetInt(sName, iValue, false);
                lua_pushnumber(pState, static_cast<lua_Number>(iValue));
                break;
            }
            case 's': {
                CRntString sValue("");
                pParams->GetString(sName, sValue, false);
                lua_pushstring(pState, sValue.CStr());
                break;
            }
            // An unknown letter still takes up a slot, so the arguments after it keep their
            // positions and the count given to lua_pcall stays right.
            default: lua_pushnil(pState); break;
        }
    }
    // A failed call also leaves a string, its error message, so the status is tested before the
    // type.
    if (lua_pcall(pState, iArgs, 1, 0) == 0 && lua_type(pState, -1) == LUA_TSTRING) {
        char szResult[kMaxResultText + 1];
        std::snprintf(szResult, sizeof(szResult), "%s", lua_tostring(pState, -1));
    }
    lua_settop(pState, iTop);
}

// Indexed by the zero-based level that GetDifficulty returns. The count below bounds that index
// and has to match the number of names.
constexpr const char* kDifficultyNames[] = {"EASY", "NORMAL", "HARD", "HARDCORE"};
constexpr int32_t kNumDifficulties = 4;

}  // namespace

void CGameManager::SetSlomo(float fTimeScale, float fBlendTime) { SetSlomo(fTimeScale, fBlendTime, ""); }

// The blend starts from the current scale, so a change in mid-ramp does not jump. Whatever slow
// motion was running counts as ended: its timer is cleared and its callback runs now, so a
// callback meant for the new one must be installed after this call.
void CGameManager::SetSlomo(float fTimeScale, float fBlendTime, const char* szCodes) {
    m_TimeScaleBlend.Start(m_fTimeScale, fTimeScale, fBlendTime, szCodes);
    if (fBlendTime == 0.0f) m_fTimeScale = fTimeScale;
    RunSlomoEndCallback();
}

// Jumps to the scale without a ramp. With a positive duration the installed callback waits until
// UpdateSlomo sees the time run out; otherwise the scale has no time limit and the callback runs
// at once.
void CGameManager::SetSlomoFor(float fTimeScale, float fDuration) {
    m_TimeScaleBlend.Start(m_fTimeScale, fTimeScale, 0.0f, "");
    m_fTimeScale = fTimeScale;
    if (fDuration > 0.0f) {
        m_fSlomoTimeLeft = fDuration;
    } else {
        RunSlomoEndCallback();
    }
}

// The countdown uses real time, so the slow motion does not stretch its own duration. With 0.5 s
// left and frames of 0.2 s, the timer goes 0.3, 0.1, -0.1 and the end is handled on the third
// frame.
void CGameManager::UpdateSlomo() {
    const float fRealTime = RealFrameTime();
    m_fTimeScale = m_TimeScaleBlend.Update(fRealTime);
    if (m_fSlomoTimeLeft <= 0.0f) return;
    m_fSlomoTimeLeft -= fRealTime;
    if (m_fSlomoTimeLeft > 0.0f) return;
    m_TimeScaleBlend.Start(m_fTimeScale, 1.0f, m_fSlomoRestoreTime, "");
    // A ramp of 0 s: the scale is 1.0 from this frame on.
    if (m_fSlomoRestoreTime == 0.0f) m_fTimeScale = 1.0f;
    // The restore time serves one ending only. It is cleared before the callback, which may set up
    // another slow motion.
    m_fSlomoRestoreTime = 0.0f;
    RunSlomoEndCallback();
}

// Takes ownership of the block, which is later released with base::mem::Delete. Passing the block
// already held is allowed and does not free it.
void CGameManager::SetSlomoEndCallback(const char* szFunction, const char* szFormat, CProps* pParams) {
    if (pParams != m_pSlomoEndParams) base::mem::Delete(m_pSlomoEndParams);
    m_pSlomoEndParams = pParams;
    m_sSlomoEndFunction = szFunction != nullptr ? szFunction : "";
    m_sSlomoEndFormat = szFormat != nullptr ? szFormat : "";
}

void CGameManager::RunSlomoEndCallback() {
    // Cleared before the callback runs, so a timer the callback starts with SetSlomoFor survives.
    m_fSlomoTimeLeft = 0.0f;
    OnLogicFXSlomoEnded();
    if (m_sSlomoEndFunction.IsEmpty()) return;
    // Taken out first: the callback may install the next one.
    const CRntString sFunction = m_sSlomoEndFunction;
    const CRntString sFormat = m_sSlomoEndFormat;
    CProps* pParams = m_pSlomoEndParams;
    // With the name emptied, a callback that calls SetSlomo re-enters this method and stops at the
    // empty check instead of calling itself again.
    m_sSlomoEndFunction = "";
    m_sSlomoEndFormat = "";
    // The local pointer is now the sole owner. Otherwise a SetSlomoEndCallback made by the
    // callback would free the block, and the delete below would free it again.
    m_pSlomoEndParams = nullptr;
    CallWithParams(sFunction.CStr(), sFormat.CStr(), pParams);
    base::mem::Delete(pParams);
}

void CGameManager::ResetTimeScale() {
    m_fSavedTimeScale = m_fTimeScale;
    CEngine::GetInstance()->SetTimeScale(1.0f);
    m_fTimeScale = 1.0f;
}

// A running boss rush overrides the profile. The profile stores levels from 1: a stored 3 gives 2,
// "HARD", while 0 or 5 falls outside the table and gives 0, "EASY". A missing section leaves the
// initial 1, also "EASY".
int32_t CGameManager::GetDifficulty() {
    if (CBossRush::IsRunning())
        return CBossRush::GetInstancePtr() != nullptr ? CBossRush::GetInstancePtr()->GetDifficulty() : 0;
    int32_t iStored = 1;
    auto* pElement = m_Profile.m_Blackboard.GetSections().Find(CRntString("SETTINGS"));
    if (pElement != nullptr && pElement->GetValue() != nullptr)
        pElement->GetValue()->GetInt(CRntString("Difficulty"), iStored);
    const int32_t iLevel = iStored - 1;
    return iLevel >= 0 && iLevel < kNumDifficulties ? iLevel : 0;
}

const char* CGameManager::GetDifficultyName(int32_t iLevel) {
    return iLevel >= 0 && iLevel < kNumDifficulties ? kDifficultyNames[iLevel] : "UNKNOWN";
}

// Each row ties a setting's name to the float member it fills, so another float setting needs just
// one more row.
void CGameManager::ApplyDifficultySettings(CProps& block) {
    struct SSetting {
        const char* szName;
        float CGameManager::*pMember;
    };
    static constexpr SSetting kSettings[] = {
        {"fDamageToPlayerMultiplier", &CGameManager::m_fDamageToPlayerMultiplier},
        {"fDarkMagicLossMultiplier", &CGameManager::m_fDarkMagicLossMultiplier},
        {"fLightMagicLossMultiplier", &CGameManager::m_fLightMagicLossMultiplier},
        {"fMinLifePct", &CGameManager::m_fMinLifePct},
        {"fChickenProb", &CGameManager::m_fChickenProb},
        {"fChickenLife", &CGameManager::m_fChickenLife},
    };
    for (const SSetting& setting : kSettings) {
        const CRntString sName(setting.szName);
        // A setting that is not a float leaves its member at the value it had before.
        if (block.GetType(sName) != 'f') continue;
        block.GetFloat(sName, this->*setting.pMember, false);
    }
}

// Hours are not wrapped into days and may grow past two digits: 3725 gives "01:02:05" and 360000
// gives "100:00:00".
CRntString CGameManager::FormatPlayTime(uint32_t uSeconds) {
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%02u:%02u:%02u", uSeconds / 3600u, (uSeconds / 60u) % 60u, uSeconds % 60u);
    return CRntString(szText);
}

// One enemy is held at a time. Replacing it, or passing null, ends the crazy state of the previous
// one; passing the same enemy again leaves its state alone. The weak reference may have gone null
// by itself, and then there is nothing to end.
void CGameManager::SetPendingFinishEnemy(CEntity* pEntity, bool bFlag) {
    CEntity* pHeld = m_wpFinishEnemy.Get();
    CLifeComponent* pHeldLife = pHeld != nullptr && pHeld != pEntity ? CLifeComponent::Of(pHeld) : nullptr;
    if (pHeldLife != nullptr) pHeldLife->EndCrazy(bFlag, false);
    m_wpFinishEnemy.Assign(pEntity != nullptr ? pEntity->GetWeakRefTarget() : nullptr);
}
