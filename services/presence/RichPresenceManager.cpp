// The rich-presence manager: its dictionaries, the evaluation and the texts.
#include "services/presence/RichPresenceManager.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "services/scoreboards/BossRush.h"
#include "services/signin/SignInManager.h"
#include "services/system/IGameFlowServices.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Turns the game mode, the player, the loaded scenario and the progress a script reports into an
// SPresenceState, and that state into one localised line. Init fills the dictionaries from the
// constant tables and has to run first; SetScenario then stores the map and boss values that
// ComputeState copies later. Update takes the override if IsValid accepts it, otherwise the
// computed state, and passes it to ApplyState, which compares it with m_Current, builds the text
// and publishes it. The integers in a state are the keys of the literal dictionaries, so tables
// and enumerations have to agree.
struct SLiteral {
    int32_t iValue;
    const char* szLiteral;
};

// Mode 5 has no text of its own; mode 6's is empty.
constexpr SLiteral kModeLiterals[] = {
    {E_PRESENCE_MODE_IDLE, "#RICHPRESENCE_IDLE"},
    {E_PRESENCE_MODE_MAIN_MENU, "#GUI_MENU014"},
    {E_PRESENCE_MODE_INGAME_MENU, "#GUI_MISC019"},
    {E_PRESENCE_MODE_TRAVEL_BOOK, "#GUI_HOW_TO_PLAY_TRAVELBOOK"},
    {E_PRESENCE_MODE_INGAME, ""},
    {E_PRESENCE_MODE_BOSS_RUSH, "#RICHPRESENCE_BOSSRUSH"},
};

// Keys of the names shown in the text. They are separate from kPlayerNames, which is only matched
// against the entity's name.
constexpr SLiteral kPlayerLiterals[] = {
    {E_PRESENCE_PLAYER_AUREC, "#RICHPRESENCE_AUREC_SHORT"},
    {E_PRESENCE_PLAYER_VAREN, "#RICHPRESENCE_VAREN_SHORT"},
    {E_PRESENCE_PLAYER_ILVARO, "#RICHPRESENCE_ILVARO_SHORT"},
    {E_PRESENCE_PLAYER_DORWIN, "#RICHPRESENCE_DORWIN_SHORT"},
};

// The player entity names, by presence value.
constexpr SLiteral kPlayerNames[] = {
    {E_PRESENCE_PLAYER_AUREC, "Aurec"},
    {E_PRESENCE_PLAYER_VAREN, "Varen"},
    {E_PRESENCE_PLAYER_DORWIN, "Dorwin"},
    {E_PRESENCE_PLAYER_ILVARO, "Ilvaro"},
};

// The story scenarios; the first has the map value 1.
constexpr const char* kMapScenarios[] = {
    "s000_prologue",
    "s000_wood",
    "s020_moat_caves",
    "s030_sanctuary",
    "s040_waterfalls_bridge_base",
    "s050_hall",
    "s060_guards_hall",
    "s070_cells",
    "s075_cells_end",
    "s090_vertical_prison",
    "s100_slaughterhouse_kitchen_cellar",
    "s110_theatre_refectory",
    "s120_terrace",
    "s130_ballroom",
    "s150_courtyard",
    "s160_library",
    "s170_carousel",
    "s180_tower",
    "s190_harem_throne_room",
    "s000_glasswyrd",
    "s010_bellfry_chain",
    "s015_bellfry_chain_cinematic",
    "s020_mine",
    "s040_slaughterhouse_kitchen_cellar",
    "s050_theatre_refectory",
    "s060_terrace",
    "s080_assembly_storage",
    "s090_clock_room",
    "s100_workshop",
    "s110_carousel",
    "s120_corvaleth_lair",
    "s123_aerial_art_gallery",
    "s127_throne_entrance",
    "s130_throne_room",
    "s000_bridge_cemetery",
    "s010_church",
    "s020_courtyard",
    "s030_cript_catacumbs",
    "s040_steps_bridge_entrance",
    "s050_worm_labyrinth",
    "s060_worm_chamber",
    "s090_hall",
    "s100_games_room_machinery",
    "s110_guards_hall",
    "s120_cells",
    "s140_vertical_prison",
    "s150_mine",
    "s160_clock_tower",
    "s190_throne_access_bellfry",
    "s200_bell_cinematic",
    "s220_glasswyrd",
};
// A map value is the position in the table plus one, so s020_moat_caves, third in the list, is 3.
// Inserting a row in the middle shifts the values after it; this check catches a changed count,
// not a changed order.
static_assert(sizeof(kMapScenarios) / sizeof(kMapScenarios[0]) == E_PRESENCE_MAP_LAST);

// The first map has a literal of its own; the others are named after their scenario.
constexpr const char* kFirstMapLiteral = "#SLATE_PROLOGUE_1";
// Init appends the upper-case scenario name, so s000_wood gives #SCENARIO_S000_WOOD.
constexpr const char* kMapLiteralPrefix = "#SCENARIO_";

// The scenario name leads to the value in SetScenario, and the value leads to the literal in
// BuildText.
struct SBossArena {
    int32_t iValue;
    const char* szScenario;
    const char* szLiteral;
};

// Two arenas may share a boss name: 7 and 9 have the same literal, as do 6 and 10. Their values
// still differ, so moving from one to the other counts as a change.
constexpr SBossArena kBossArenas[] = {
    {1, "s900_hall", "#BE_OSSIVAR_NAME"},
    {2, "s910_courtyard", "#BE_NECROMANCER_NAME"},
    {3, "s920_harem_throne_room", "#BE_SUCCUBUS_NAME"},
    {4, "s900_terrace", "#BE_REAVER_NAME"},
    {5, "s910_corvaleth_lair", "#BE_CORVALETH_NAME"},
    {6, "s920_throne_room", "#BE_MORVANE_NAME"},
    {7, "s900_steps_bridge_entrance", "#BE_EXECUTIONER_NAME"},
    {8, "s910_worm_chamber", "#BE_QUILLANE_NAME"},
    {9, "s920_mine", "#BE_EXECUTIONER_NAME"},
    {10, "s930_glasswyrd", "#BE_MORVANE_NAME"},
};
static_assert(sizeof(kBossArenas) / sizeof(kBossArenas[0]) == E_PRESENCE_BOSS_LAST);

// The localised text of a key; without a literal table, the key itself.
CRntString Localise(const char* szKey) {
    if (szKey == nullptr || szKey[0] == '\0') return CRntString("");
    const char* szText = GetGameFlowServices().GetLiteral(szKey);
    // A null answer becomes an empty text, so BuildText can join the parts without checking them.
    return CRntString(szText != nullptr ? szText : "");
}

// The dictionary's localised text for a value; empty without an entry.
CRntString LocaliseEntry(const CRichPresenceManager::TLiteralTable& table, int32_t iValue) {
    // Value 0 and mode 5 have no entry and end up with the empty text.
    const auto* pEntry = table.Find(iValue);
    return pEntry != nullptr ? Localise(pEntry->GetValue().CStr()) : CRntString("");
}

// The longest result, -2147483648, takes 11 characters and the terminator, which fits the 16
// bytes.
CRntString Number(int32_t iValue) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%d", iValue);
    return CRntString(szNumber);
}

// Compares without regard to case. An unknown name gives 0, and IsValid then rejects the state in
// modes 6 and 7.
int32_t PlayerFromName(const char* szName) {
    for (const SLiteral& player : kPlayerNames) {
        if (strcasecmp(szName, player.szLiteral) == 0) return player.iValue;
    }
    return E_PRESENCE_PLAYER_NONE;
}

// The attack component's level index plus one; 0 for none or a negative index.
int32_t PlayerLevel(CEntity* pPlayer) {
    const int32_t iIndex = GetGameFlowServices().GetPlayerExperienceLevel(pPlayer);
    if (iIndex < 0) return 0;
    // Index 0 is level 1. The largest index is returned unchanged because adding one would
    // overflow a signed integer.
    return iIndex < INT32_MAX ? iIndex + 1 : INT32_MAX;
}

// Whole percent of the game's progress, truncated; 0 when the script gives none.
int32_t Completion() {
    CProps result;
    const CRntString sKey(CRichPresenceManager::kProgressKey);
    // Held as a float, so a whole number from the script is read as one too.
    result.SetFloat(sKey, 0.0f);
    // A failed script call counts as 0 percent, so the rest of the state can still be shown.
    if (!CallLuaFunctionWithResults(CRichPresenceManager::kProgressFunction, &result, "")) return 0;
    float fPercent = 0.0f;
    if (!result.GetFloat(sKey, fPercent, false)) return 0;
    // Out of range or not a number: nothing a cast could hold.
    if (!std::isfinite(fPercent)) return 0;
    // 2147483520 is the largest float below 2^31; the next one, 2147483648, does not fit int32_t
    // and casting it would be undefined. So 57.9 becomes 57, while 3e9 becomes INT32_MAX.
    if (fPercent >= 2147483520.0f) return INT32_MAX;
    if (fPercent <= -2147483520.0f) return INT32_MIN;
    return static_cast<int32_t>(fPercent);
}

// Replaces null with an empty name, since ComputeState hands the result to strcmp.
const char* CurrentModeName() {
    const char* szName = GetGameFlowServices().GetGameModeName();
    return szName != nullptr ? szName : "";
}

// Without a sign-in manager the user counts as signed out, and Update does nothing.
bool IsSignedIn() {
    CSignInManager* pSignIn = CSignInManager::GetInstancePtr();
    return pSignIn != nullptr && pSignIn->IsUserSignedIn();
}

}  // namespace

// Until this has run, SetScenario finds no scenario and the map stays 0, which makes every
// computed mode 6 state invalid.
void CRichPresenceManager::Init() {
    m_ModeLiterals.Clear();
    m_PlayerLiterals.Clear();
    m_MapLiterals.Clear();
    m_BossLiterals.Clear();
    m_ScenarioMaps.Clear();
    m_ScenarioBosses.Clear();
    for (const SLiteral& mode : kModeLiterals) m_ModeLiterals.Add(mode.iValue, CRntString(mode.szLiteral));
    for (const SLiteral& player : kPlayerLiterals) m_PlayerLiterals.Add(player.iValue, CRntString(player.szLiteral));
    int32_t iMap = E_PRESENCE_MAP_FIRST;
    for (const char* szScenario : kMapScenarios) {
        // Only map 1 takes the fixed literal; the same counter is the key in both map
        // dictionaries, which keeps them in step.
        const CRntString sLiteral = iMap == E_PRESENCE_MAP_FIRST
                                        ? CRntString(kFirstMapLiteral)
                                        : CRntString(kMapLiteralPrefix) + CRntString::ToUpper(szScenario);
        m_MapLiterals.Add(iMap, sLiteral);
        m_ScenarioMaps.Add(CStrId(szScenario), iMap);
        ++iMap;
    }
    for (const SBossArena& arena : kBossArenas) {
        m_BossLiterals.Add(arena.iValue, CRntString(arena.szLiteral));
        m_ScenarioBosses.Add(CStrId(arena.szScenario), arena.iValue);
    }
}

void CRichPresenceManager::Update(float fStep) {
    // Time spent signed out is not counted, because the step is added only after this check.
    if (!IsSignedIn()) return;
    m_fAccumulated += fStep;
    if (m_fAccumulated < m_fWait) return;
    // The wait is set back before the change delay is added; otherwise the delays would pile up. A
    // change makes the next wait 5 + 10 = 15 seconds, no change leaves it at 5.
    m_fWait = m_fInterval;
    // The overshoot is dropped: after reaching 5.3 the count starts again at 0, not 0.3.
    m_fAccumulated = 0.0f;
    const SPresenceState candidate = IsValid(m_Override) ? m_Override : ComputeState();
    if (ApplyState(candidate)) m_fWait += m_fChangeDelay;
}

// Only stores values; the text follows at the next evaluation. A scenario outside the map list
// sets the map to 0, while one that is no arena leaves the boss as it was.
void CRichPresenceManager::SetScenario(const char* szScenario) {
    const CStrId id(szScenario);
    const auto* pMap = m_ScenarioMaps.Find(id);
    m_iMap = pMap != nullptr ? pMap->GetValue() : E_PRESENCE_MAP_NONE;
    if (const auto* pBoss = m_ScenarioBosses.Find(id)) m_iBoss = pBoss->GetValue();
}

// Mode 5 passes IsValid, so once set as override this state is used at each evaluation until an
// invalid override replaces it. Kind 2 leaves out the mode text, which mode 5 lacks.
SPresenceState CRichPresenceManager::NewGameOverrideState() {
    SPresenceState state;
    state.iMode = E_PRESENCE_MODE_STORY_START;
    state.iPlayer = E_PRESENCE_PLAYER_AUREC;
    state.iMap = E_PRESENCE_MAP_FIRST;
    state.iKind = E_PRESENCE_KIND_PLAYER_MAP;
    return state;
}

// Mode 0 is what makes IsValid refuse this state, so Update falls back to ComputeState.
SPresenceState CRichPresenceManager::ClearedOverrideState() {
    SPresenceState state;
    state.iLevel = -1;
    state.iCompletion = -1;
    return state;
}

// Reads the game afresh and changes no member. Mode and kind are set together, since the kind
// decides which fields IsDifferent compares and BuildText prints.
SPresenceState CRichPresenceManager::ComputeState() const {
    SPresenceState state;
    const char* szMode = CurrentModeName();
    if (std::strcmp(szMode, kInGameMode) == 0) {
        const CBossRush* pBossRush = CBossRush::GetInstancePtr();
        const bool bBossRush = pBossRush != nullptr && pBossRush->IsInBossRush();
        state.iMode = bBossRush ? E_PRESENCE_MODE_BOSS_RUSH : E_PRESENCE_MODE_INGAME;
        state.iKind = bBossRush ? E_PRESENCE_KIND_BOSS_RUSH : E_PRESENCE_KIND_PROGRESS;
    } else if (std::strcmp(szMode, kMainMenuMode) == 0) {
        state.iMode = E_PRESENCE_MODE_MAIN_MENU;
        state.iKind = E_PRESENCE_KIND_MODE;
    } else if (std::strcmp(szMode, kInGameMenuMode) == 0) {
        const bool bTravelBook = GetGameFlowServices().IsTravelBookOpen();
        state.iMode = bTravelBook ? E_PRESENCE_MODE_TRAVEL_BOOK : E_PRESENCE_MODE_INGAME_MENU;
        state.iKind = E_PRESENCE_KIND_MODE;
    }
    // An unrecognised mode name ends here, before the player lookup and the script call.
    if (state.iMode == E_PRESENCE_MODE_NONE) return state;
    // Without a player the other fields stay 0: a menu state is still valid, but modes 6 and 7 are
    // rejected and the last presence stands.
    CEntity* pPlayer = GetGameFlowServices().GetPlayer();
    if (pPlayer == nullptr) return state;  // between levels there is no player
    state.iPlayer = PlayerFromName(pPlayer->GetName().CStr());
    state.iMap = m_iMap;
    state.iBoss = m_iBoss;
    state.iLevel = PlayerLevel(pPlayer);
    state.iCompletion = Completion();
    return state;
}

// Asks only for the fields a mode can't do without. Level and completion are not checked, and
// modes other than 0, 6 and 7 pass even without a player.
bool CRichPresenceManager::IsValid(const SPresenceState& state) {
    switch (state.iMode) {
        case E_PRESENCE_MODE_NONE: return false;
        case E_PRESENCE_MODE_INGAME: return state.iPlayer != 0 && state.iMap != 0;
        case E_PRESENCE_MODE_BOSS_RUSH: return state.iPlayer != 0 && state.iBoss != 0;
        default: return true;
    }
}

// Fields the layout doesn't print are left out, so they cause no new text: going from 34 to 35
// percent is a change in kind 3 but not in kind 4.
bool CRichPresenceManager::IsDifferent(const SPresenceState& candidate, const SPresenceState& current) {
    if (candidate.iKind != current.iKind || candidate.iMode != current.iMode) return true;
    switch (candidate.iKind) {
        case E_PRESENCE_KIND_PROGRESS:
            return candidate.iPlayer != current.iPlayer || candidate.iMap != current.iMap ||
                   candidate.iLevel != current.iLevel || candidate.iCompletion != current.iCompletion;
        case E_PRESENCE_KIND_BOSS_RUSH: return candidate.iPlayer != current.iPlayer || candidate.iBoss != current.iBoss;
        default: return false;
    }
}

// A refused candidate leaves m_Current alone, so later ones are still compared with the last state
// taken. The result tells Update whether to lengthen the wait.
bool CRichPresenceManager::ApplyState(const SPresenceState& candidate) {
    if (!IsValid(candidate) || !IsDifferent(candidate, m_Current)) return false;
    const SPresenceText text = BuildText(candidate);
    m_Current = candidate;
    PublishPresence(text.sFinal);
    return true;
}

// Looks up all four texts whatever the kind, then joins those the layout uses. Kind 0 or an
// unknown kind leaves sFinal empty.
SPresenceText CRichPresenceManager::BuildText(const SPresenceState& state) const {
    SPresenceText text;
    text.sMode = LocaliseEntry(m_ModeLiterals, state.iMode);
    text.sPlayer = LocaliseEntry(m_PlayerLiterals, state.iPlayer);
    text.sMap = LocaliseEntry(m_MapLiterals, state.iMap);
    text.sBoss = LocaliseEntry(m_BossLiterals, state.iBoss);
    text.iLevel = state.iLevel;
    text.iCompletion = state.iCompletion;
    switch (state.iKind) {
        case E_PRESENCE_KIND_MODE: text.sFinal = text.sMode; break;
        case E_PRESENCE_KIND_PLAYER_MAP: text.sFinal = text.sPlayer + " - " + text.sMap; break;
        case E_PRESENCE_KIND_PROGRESS:
            // Level 12 and completion 34 give the player, the level literal with :12, the
            // completion literal with :34%, then a dash and the map.
            text.sFinal = text.sPlayer + " " + Localise(kLevelLiteral) + ":" + Number(text.iLevel) + " " +
                          Localise(kCompletionLiteral) + ":" + Number(text.iCompletion) + "% - " + text.sMap;
            break;
        case E_PRESENCE_KIND_BOSS_RUSH:
            text.sFinal = text.sMode + " - " + text.sPlayer + " " + Localise(kVersusLiteral) + " " + text.sBoss;
            break;
        default: break;
    }
    return text;
}

// ApplyState has already stored the state when it calls this and returns true regardless, so the
// longer wait applies here too.
void CRichPresenceManager::PublishPresence(const CRntString&) {}
