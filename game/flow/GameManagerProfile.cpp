// CGameManager: the texts of a profile slot, the preparation of a save, and the
// profile's settings and the screen brightness.
#include "game/flow/GameManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/math/FloatToInt.h"
#include "engine/facade/Engine.h"
#include "engine/render/services/PostprocessParamNames.h"
#include "game/components/camera/CameraComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "game/flow/literals/LiteralTable.h"
#include "game/flow/modes/ModeDisplay.h"
#include "game/world/scenario/Scenario.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/scoreboards/BossRush.h"
#include "services/sound/SoundManager.h"

using base::global::CRntString;

namespace {

// Characters of "profile" before the slot's number.
constexpr int32_t kSlotNumberOffset = 7;
// Longest profile description, in characters.
constexpr size_t kMaxDescription = 511;
// These defaults apply when the profile has no such setting. Vibration counts as on only when it
// equals kDefaultVibration, so changing that constant also changes which stored value means on.
constexpr int32_t kDefaultVolume = 10;
constexpr int32_t kDefaultVibration = 2;

// Without a literal table the key itself becomes the text, so callers always have something to
// show.
CRntString Literal(const char* szKey) {
    if (const CLiteralTable* pLiterals = CLiteralTable::GetInstancePtr())
        return pLiterals->GetLiteral(CRntString(szKey));
    return CRntString(szKey);
}

// The section of that name, or null (none is created).
CBlackboard::CSection* FindSection(CBlackboard& blackboard, const char* szSection) {
    auto* pElement = blackboard.GetSections().Find(CRntString(szSection));
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// The three readers leave the output alone when the section is missing. Callers therefore put
// their default into it before the call.
bool ReadString(CBlackboard& blackboard, const char* szSection, const char* szName, CRntString& sOut) {
    CBlackboard::CSection* pSection = FindSection(blackboard, szSection);
    return pSection != nullptr && pSection->GetString(CRntString(szName), sOut);
}

bool ReadFloat(CBlackboard& blackboard, const char* szSection, const char* szName, float& fOut) {
    CBlackboard::CSection* pSection = FindSection(blackboard, szSection);
    return pSection != nullptr && pSection->GetFloat(CRntString(szName), fOut);
}

bool ReadInt(CBlackboard& blackboard, const char* szSection, const char* szName, int32_t& iOut) {
    CBlackboard::CSection* pSection = FindSection(blackboard, szSection);
    return pSection != nullptr && pSection->GetInt(CRntString(szName), iOut);
}

const CRntString kGame("GAME");

}  // namespace

// Slots count from 0 but players see numbers from 1: "profile0" gives 1 and "profile12" gives 13.
// Text without digits after the prefix also counts as slot 0.
CRntString CGameManager::GetProfileName(const CRntString& sSlot) {
    // A name too short to hold a number counts as slot 0.
    const int32_t iNumber = sSlot.GetLength() > kSlotNumberOffset ? std::atoi(sSlot.CStr() + kSlotNumberOffset) : 0;
    char szText[256];
    std::snprintf(szText, sizeof(szText), "%s %d", Literal("#GUI_MISC023").CStr(), iNumber + 1);
    return CRntString(szText);
}

// Builds the line from the game blackboard, not from live objects, so values must be stored there
// before the call. The exception is the progress, which a script works out.
CRntString CGameManager::GetProfileDescription() {
    CBlackboard& game = GetGameBlackboard();
    CRntString sCharacter("aurec");
    ReadString(game, "GAME", "Player", sCharacter);
    CRntString sShortKey("#RICHPRESENCE_");
    // The literal keys are in upper case: "aurec" leads to "#RICHPRESENCE_AUREC_SHORT".
    sShortKey += CRntString::ToUpper(sCharacter.CStr());
    sShortKey += "_SHORT";
    const CRntString sShort = Literal(sShortKey.CStr());

    float fExperience = 0.0f;
    ReadFloat(game, "PLAYER_INVENTORY", "ITEM_PX", fExperience);
    // Adding 0.5 before truncating rounds to the nearest whole number, so 99.6 experience counts
    // as 100. The play time below is rounded the same way.
    const int32_t iLevel = GetLevelForExperience(base::math::TruncToInt32(fExperience + 0.5f));

    float fPlayTime = 0.0f;
    ReadFloat(game, "GAME", "TotalPlayTime", fPlayTime);
    const uint32_t uSeconds = base::math::TruncToUInt32(fPlayTime + 0.5f);
    const CRntString sTime = FormatPlayTime(uSeconds);

    float fProgress = 0.0f;
    CProps results;
    // A failed script call or a missing result shows as 0 percent; the description is still made.
    if (CallLuaFunctionWithResultsUnchecked("Scenario.GetGameProgressPctInTable", &results, "")) {
        if (!results.GetFloat(CRntString("GameProgressPct"), fProgress, false)) fProgress = 0.0f;
    }

    char szText[kMaxDescription + 1];
    // The progress is padded to three characters, so 7 prints as "  7%". A text longer than the
    // buffer is cut off, not overrun.
    std::snprintf(szText, sizeof(szText), "%s / %s %d / %s / %3.0f%% ", sShort.CStr(), Literal("#GUI_MISC003").CStr(),
                  iLevel, sTime.CStr(), static_cast<double>(fProgress));
    return CRntString(szText);
}

// The stored player name comes before the class of the living player, and "GAME" is the last
// resort. Names are put in upper case, so "aurec" uses the section "AUREC". Reading and writing
// checkpoint data must both go through this name.
CRntString CGameManager::GetPlayerSectionName() {
    CRntString sName("");
    if (!ReadString(GetGameBlackboard(), "GAME", "Player", sName) || sName.IsEmpty()) {
        sName = "";
        CEntity* pPlayer = GetPlayer();
        const CRntString* pClass = pPlayer != nullptr ? pPlayer->GetCharClassName() : nullptr;
        if (pClass != nullptr) sName = *pClass;
    }
    if (sName.IsEmpty()) return kGame;
    return CRntString::ToUpper(sName.CStr());
}

// True means the game blackboard was updated and merged into the checkpoint blackboard. False
// leaves both untouched, which happens during a boss rush or for a checkpoint already stored.
// bForce lifts only the second of these refusals.
bool CGameManager::PrepareSaveData(const CRntString& sKey, const CRntString& sStartPoint, bool bForce) {
    if (CBossRush::IsRunning()) return false;
    CBlackboard& game = GetGameBlackboard();
    const CRntString sSection = GetPlayerSectionName();

    CRntString sStoredKey("");
    ReadString(game, sSection.CStr(), "CheckPointKey", sStoredKey);
    // A checkpoint is saved once.
    if (!bForce && !sStoredKey.IsEmpty() && !sKey.IsEmpty() && sStoredKey == sKey) return false;

    CRntString sStart = sStartPoint;
    CEntity* pPlayer = GetPlayer();
    // An empty start point is replaced by the one nearest to the player. Without a scenario, a
    // player or a start point in reach of the search, it stays empty.
    if (sStart.IsEmpty() && m_pScenario != nullptr && pPlayer != nullptr) {
        if (CEntity* pStart = m_pScenario->FindNearestStartPoint(pPlayer->GetPosition())) sStart = pStart->GetName();
    }
    modes::SaveMinimapState(game);

    // Passing kKeepValue leaves the stored key as it is, and the same goes for the start point
    // below. A key equal to the stored one isn't written again.
    if (sKey != kKeepValue && sKey != sStoredKey) game.SetString(sSection, CRntString("CheckPointKey"), sKey.CStr());
    if (sStart != kKeepValue) game.SetString(sSection, CRntString("StartPoint"), sStart.CStr());
    // With no game camera, the camera name from an earlier save stays in place.
    if (const CCameraComponent* pCameraComponent = CCameraComponent::Of(GetCamera())) {
        game.SetString(sSection, CRntString("LogicCamera"), pCameraComponent->GetLastLogicCameraName().CStr());
    }

    float fStored = 0.0f;
    const bool bHasTime = ReadFloat(game, "GAME", "TotalPlayTime", fStored);
    // Differences under a second aren't written: with 100.0 stored, 100.6 changes nothing but
    // 101.0 does.
    if (!bHasTime || std::fabs(m_fTotalPlayTime - fStored) >= 1.0f)
        game.SetFloat(kGame, CRntString("TotalPlayTime"), m_fTotalPlayTime);
    // Must follow the play time, since GetProfileDescription reads that value back from the
    // blackboard.
    game.SetString(kGame, CRntString("Description"), GetProfileDescription().CStr());

    // Comes after all the writes above, so the checkpoint gets the complete state. The modified
    // marks are cleared only once the merge is done.
    GetCheckpointBlackboard().MergeFrom(&game, true);
    game.ClearModified();
    return true;
}

void CGameManager::ApplySettingsFromProfile() {
    CBlackboard& profile = m_Profile.m_Blackboard;
    int32_t iVolume = kDefaultVolume;
    ReadInt(profile, "SETTINGS", "Volume", iVolume);
    // Stored volumes start at 1 for silence: 1 gives 0.0, the default 10 gives 0.9 and 11 gives
    // 1.0.
    sound::CSoundManager::SetMasterVolume(static_cast<float>(iVolume - 1) * 0.1f);

    CallLuaFunction("Difficulty.SetDifficultyFromBlackboard", "");

    int32_t iVibration = kDefaultVibration;
    ReadInt(profile, "SETTINGS", "Vibration", iVibration);
    const input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    // With no input manager or no pad the setting is skipped, and takes effect only when this
    // method runs again with a pad present.
    if (input::IPad* pPad = pInput != nullptr ? pInput->GetPad() : nullptr) {
        pPad->SetVibrationEnabled(iVibration == kDefaultVibration);
        // A vibration already running stops with it.
        if (iVibration != kDefaultVibration) pPad->StopVibration();
    }
}

// Step 10 is neutral. Each step changes the factor by 0.1, so 5 gives 0.5, 10 gives 1.0 and 12
// gives 1.2. The step isn't clamped, so a negative one gives a negative factor.
float CGameManager::BrightnessFactor(int32_t iStep) {
    if (iStep <= 10) return static_cast<float>(iStep) * 0.1f;
    return 1.0f + static_cast<float>(iStep - 10) * 0.1f;
}

void CGameManager::ApplySceneBrightness(int32_t iSlot, int32_t iStep) {
    const float fFactor = BrightnessFactor(iStep);
    // The fourth component is scaled along with the three colours. The engine must already exist
    // when this is called.
    const float afColor[4] = {fFactor, fFactor, fFactor, fFactor};
    CEngine::GetInstance()->SetSceneSlotOption(iSlot, engine::render::services::PostprocessParamNames.colorFactor,
                                               afColor);
}

// Sets the running play time back to what the chosen blackboard holds. An index out of range, a
// missing section or a missing value leaves the counter as it is.
void CGameManager::RestoreTotalPlayTime(int32_t iBlackboard) {
    if (iBlackboard < 0 || iBlackboard >= E_NUM_GAME_BLACKBOARDS) return;
    CBlackboard::CSection* pSection = FindSection(m_GameBlackboards[iBlackboard], "GAME");
    if (pSection == nullptr) return;  // a blackboard never saved has no "GAME" section
    float fTime = 0.0f;
    if (pSection->GetFloat(CRntString("TotalPlayTime"), fTime)) m_fTotalPlayTime = fTime;
}
