// The "Game" library's input functions: the player's input switch, the focused
// input device, the pad's vibration, the quick-time-event manager, named
// statistics and the player movement's magnetic tuning.
#include <lua.hpp>

#include "base/global/RntString.h"
#include "base/stats/StatsRegistry.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaArgs.h"
#include "game/flow/GameManager.h"
#include "game/flow/qte/QTEManager.h"
#include "services/input/IPad.h"
#include "services/input/InputManager.h"
#include "services/input/PadDefs.h"

using base::global::CRntString;

namespace {

// The magnetic values a script restores.
constexpr int kMagneticTriple = 3;
// SetMagneticValues writes three floats at offset 0 or 3 of the movement's distance list, so the
// list must hold exactly two triples. Another size stops the build here instead of letting the
// writes miss their places.
static_assert(CPlayerMovement::kMagneticDistanceCount == 2 * kMagneticTriple);
// In the order of the distance list, which is also the order in which the script passes its own
// three values.
constexpr float kMagneticDetectionDefaults[3] = {750.0f, 300.0f, 500.0f};
constexpr float kMagneticMovementDefaults[3] = {500.0f, 1000.0f, 4000.0f};

// Asked of the game manager at each call and not kept here, so a change of player is followed. The
// result can be null, and callers check it.
CEntity* Player() { return CGameManager::Get().GetPlayer(); }

// The player's movement, or null.
CPlayerMovement* PlayerMovement() {
    CEntity* pPlayer = Player();
    return pPlayer != nullptr ? pPlayer->GetPlayerMovement() : nullptr;
}

// Null both without an input manager and without a pad, so one check in the caller covers the two
// cases.
input::IPad* Pad() {
    input::CInputManager* pInput = input::CInputManager::GetInstancePtr();
    return pInput != nullptr ? pInput->GetPad() : nullptr;
}

// "bb": the new input state, then whether to reset the player as well. The two are independent:
// (false, true) disables the input and resets, (true, false) enables it and leaves motion and
// animation as they are.
int SetPlayerInputEnabled(lua_State* pState) {
    bool bEnabled = false;
    bool bReset = false;
    if (!LuaReadArgs(pState, "bb", &bEnabled, &bReset)) return 0;
    CEntity* pPlayer = Player();
    if (pPlayer == nullptr) return 0;  // no player in play: no result
    // A player without an input component skips just this step; the reset below still takes place
    // when asked for.
    if (CComponent* pInput = pPlayer->GetCachedComponent(E_CACHED_INPUT)) pInput->SetEnabled(bEnabled);
    if (!bReset) return 0;
    if (CPlayerMovement* pMovement = PlayerMovement()) pMovement->ResetMotion();
    // Movement and animation are reset separately, so a player that has one of them still gets
    // that half. The animation goes back to its own default loop.
    if (auto* pAnimation = pPlayer->GetCachedComponentAs<CAnimationComponent>(E_CACHED_ANIMATION)) {
        pAnimation->SetAction(pAnimation->GetDefaultLoop(), true, false, true);
    }
    return 0;
}

// Wrong arguments give no result at all, while a missing pad gives an empty text, so a script that
// calls this correctly gets a string either way.
int GetPadFocusedDeviceInfo(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    input::IPad* pPad = Pad();
    if (pPad == nullptr) return LuaPushResults(pState, "s", "");  // no pad: an empty text
    // The focus follows the last device used, which an update with no time decides.
    pPad->Update(0.0f);
    return LuaPushResults(pState, "s", pPad->GetDeviceName(input::kDeviceFocused));
}

// The script passes left, right and seconds, but Vibrate takes the seconds first. A call with
// (0.5, 0.25, 2) becomes Vibrate(2, 0.5, 0.25); all three are floats, so the compiler would not
// notice a swap.
int SetPadVibrationFor(lua_State* pState) {
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fSeconds = 0.0f;
    if (!LuaReadArgs(pState, "fff", &fLeft, &fRight, &fSeconds)) return 0;
    if (input::IPad* pPad = Pad()) pPad->Vibrate(fSeconds, fLeft, fRight);
    return 0;
}

int StopPadVibration(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (input::IPad* pPad = Pad()) pPad->StopVibration();
    return 0;
}

int PausePadVibration(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (input::IPad* pPad = Pad()) pPad->PauseVibration();
    return 0;
}

int RestorePadVibration(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (input::IPad* pPad = Pad()) pPad->RestoreVibration();
    return 0;
}

int SetPadVibrationEnabled(lua_State* pState) {
    bool bEnabled = false;
    if (!LuaReadArgs(pState, "b", &bEnabled)) return 0;
    if (input::IPad* pPad = Pad()) pPad->SetVibrationEnabled(bEnabled);
    return 0;
}

// The answer is whether any device is connected to the pad; the switch of SetPadVibrationEnabled
// is not looked at here. Wrong arguments still push false, so the script receives a boolean in
// every case.
int IsVibrationAvailableFromSystem(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return LuaPushResults(pState, "b", 0);
    input::IPad* pPad = Pad();
    // && binds tighter than ?:, so without a pad the condition is false, the device is not asked
    // and 0 is pushed.
    return LuaPushResults(pState, "b", pPad != nullptr && pPad->IsDeviceConnected(input::kDeviceAny) ? 1 : 0);
}

int FinishCurrentQTE(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    // Without a manager there is no event to finish, and the call does nothing.
    if (CQTEManager* pManager = CQTEManager::GetInstancePtr()) pManager->FinishCurrentQTE();
    return 0;
}

int ActivateQTEManager(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CQTEManager* pManager = CQTEManager::GetInstance()) pManager->SetEnabled(true);
    return 0;
}

int DeactivateQTEManager(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    if (CQTEManager* pManager = CQTEManager::GetInstance()) pManager->SetEnabled(false);
    return 0;
}

// Pushes the statistic as a float. When the name cannot be read nothing is pushed, which a script
// can tell from a value of 0.
int GetStat(lua_State* pState) {
    const char* szName = nullptr;
    if (!LuaReadArgs(pState, "s", &szName)) return 0;
    return LuaPushResults(pState, "f", base::stats::GetStat(szName));
}

int SetStat(lua_State* pState) {
    const char* szName = nullptr;
    float fValue = 0.0f;
    if (!LuaReadArgs(pState, "sf", &szName, &fValue)) return 0;
    base::stats::SetStat(szName, fValue);
    return 0;
}

// Sets one of the player movement's magnetic triples (detection first, then
// movement, in its distance list); nothing without one.
void SetMagneticValues(bool bMovement, const float* pValues) {
    // The player is looked up at the moment of writing, so values set while there is none are
    // dropped and not kept for a later player.
    CPlayerMovement* pMovement = PlayerMovement();
    if (pMovement == nullptr) return;
    // Detection fills indices 0 to 2 and movement 3 to 5. Restoring the movement defaults thus
    // puts 500 at index 3, 1000 at 4 and 4000 at 5, and leaves the detection triple alone.
    float* pTriple = pMovement->m_afMagneticDistances + (bMovement ? kMagneticTriple : 0);
    for (int i = 0; i < kMagneticTriple; ++i) pTriple[i] = pValues[i];
}

int SetMagneticDetectionDefaultValues(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SetMagneticValues(false, kMagneticDetectionDefaults);
    return 0;
}

int SetMagneticDetectionValues(lua_State* pState) {
    float afValues[3] = {};
    // All three numbers are read into a local array first, so a failed read returns before the
    // player's distances are touched.
    if (!LuaReadArgs(pState, "fff", &afValues[0], &afValues[1], &afValues[2])) return 0;
    SetMagneticValues(false, afValues);
    return 0;
}

int SetMagneticMovementDefaultValues(lua_State* pState) {
    if (!LuaReadArgs(pState, "")) return 0;
    SetMagneticValues(true, kMagneticMovementDefaults);
    return 0;
}

int SetMagneticMovementValues(lua_State* pState) {
    float afValues[3] = {};
    if (!LuaReadArgs(pState, "fff", &afValues[0], &afValues[1], &afValues[2])) return 0;
    SetMagneticValues(true, afValues);
    return 0;
}

// The names here are what scripts call, and they share one table with the other families, so each
// must be unique across all of them. The empty pair must stay last, because the gathering loop of
// the library stops at it.
constexpr luaL_Reg kRows[] = {{"SetPlayerInputEnabled", SetPlayerInputEnabled},
                              {"GetPadFocusedDeviceInfo", GetPadFocusedDeviceInfo},
                              {"SetPadVibrationFor", SetPadVibrationFor},
                              {"StopPadVibration", StopPadVibration},
                              {"PausePadVibration", PausePadVibration},
                              {"RestorePadVibration", RestorePadVibration},
                              {"SetPadVibrationEnabled", SetPadVibrationEnabled},
                              {"IsVibrationAvailableFromSystem", IsVibrationAvailableFromSystem},
                              {"FinishCurrentQTE", FinishCurrentQTE},
                              {"ActivateQTEManager", ActivateQTEManager},
                              {"DeactivateQTEManager", DeactivateQTEManager},
                              {"GetStat", GetStat},
                              {"SetStat", SetStat},
                              {"SetMagneticDetectionDefaultValues", SetMagneticDetectionDefaultValues},
                              {"SetMagneticDetectionValues", SetMagneticDetectionValues},
                              {"SetMagneticMovementDefaultValues", SetMagneticMovementDefaultValues},
                              {"SetMagneticMovementValues", SetMagneticMovementValues},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGameInputPadFunctions() { return kRows; }
