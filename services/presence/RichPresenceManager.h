// CRichPresenceManager: works out every few seconds what the player is doing
// (a menu; which character in which room at which level and completion; which
// boss-rush arena) and composes a short localised status text from it. Scripts
// may override the computed state. The text goes to a publishing hook that
// does nothing, so no presence leaves the program. Evaluates only while the
// user is signed in; main thread only. Holds six small dictionaries filled by
// Init (51 maps, 10 arenas); nothing is allocated per evaluation but the texts.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "services/presence/PresenceTypes.h"

class CRichPresenceManager : public base::global::ISingleton<CRichPresenceManager> {
public:
    static constexpr float kInterval = 5.0f;      // seconds between evaluations
    static constexpr float kChangeDelay = 10.0f;  // added to the wait after a change

    // Mode names of the game modes the state is computed from.
    static constexpr const char* kInGameMode = "INGAME";
    static constexpr const char* kMainMenuMode = "MAINMENU";
    static constexpr const char* kInGameMenuMode = "INGAME_MENU";
    // The script function whose table answer holds the completion.
    static constexpr const char* kProgressFunction = "Scenario.GetGameProgressPctInTable";
    static constexpr const char* kProgressKey = "GameProgressPct";
    // Literals of the composed texts.
    static constexpr const char* kLevelLiteral = "#RICHPRESENCE_LEVEL_SHORT";
    static constexpr const char* kCompletionLiteral = "#RICHPRESENCE_COMPLETION_SHORT";
    static constexpr const char* kVersusLiteral = "#RICHPRESENCE_VERSUS_SHORT";

    using TLiteralTable = base::global::CRntDictionary<int32_t, base::global::CRntString>;
    using TScenarioTable = base::global::CRntDictionary<base::global::CStrId, int32_t>;

    CRichPresenceManager(const CRichPresenceManager&) = delete;
    CRichPresenceManager& operator=(const CRichPresenceManager&) = delete;

    // Fills the six dictionaries (again from empty when called twice).
    void Init();
    // Once a frame: counts the step and, when the wait is over, evaluates and applies a state.
    void Update(float fStep);
    // A scenario was loaded: its map (0 outside the list) and, for an arena, its boss.
    void SetScenario(const char* szScenario);

    // The state scripts set; it wins over the computed one while it is valid.
    void SetOverrideState(const SPresenceState& state) { m_Override = state; }
    const SPresenceState& GetOverrideState() const { return m_Override; }
    // The override of a new game: story start, first player, first map, kind 2.
    static SPresenceState NewGameOverrideState();
    // The override that overrides nothing.
    static SPresenceState ClearedOverrideState();

    // The state worked out from the game now (no override).
    SPresenceState ComputeState() const;
    // Mode 0 never; mode 6 needs player and map, mode 7 player and boss.
    static bool IsValid(const SPresenceState& state);
    // Whether the candidate differs from the current state in what its kind shows.
    static bool IsDifferent(const SPresenceState& candidate, const SPresenceState& current);
    // Takes the candidate when it is valid and different, builds and publishes
    // its text; true when it was taken.
    bool ApplyState(const SPresenceState& candidate);
    // The localised texts of a state and its final text.
    SPresenceText BuildText(const SPresenceState& state) const;

    // The pad observers mark the player idle after a minute without input.
    void SetIdle(bool bIdle) { m_bIdle = bIdle; }
    bool IsIdle() const { return m_bIdle; }

    const SPresenceState& GetCurrentState() const { return m_Current; }
    int32_t GetMap() const { return m_iMap; }
    int32_t GetBoss() const { return m_iBoss; }
    float GetWait() const { return m_fWait; }
    float GetAccumulated() const { return m_fAccumulated; }
    // The dictionaries, for the scripts and tests.
    const TLiteralTable& GetModeLiterals() const { return m_ModeLiterals; }
    const TLiteralTable& GetPlayerLiterals() const { return m_PlayerLiterals; }
    const TLiteralTable& GetMapLiterals() const { return m_MapLiterals; }
    const TLiteralTable& GetBossLiterals() const { return m_BossLiterals; }
    const TScenarioTable& GetScenarioMaps() const { return m_ScenarioMaps; }
    const TScenarioTable& GetScenarioBosses() const { return m_ScenarioBosses; }

private:
    friend class base::global::ISingleton<CRichPresenceManager>;

    CRichPresenceManager() = default;
    ~CRichPresenceManager() = default;

    // Hands the final text to the platform's presence service; there is none.
    void PublishPresence(const base::global::CRntString& sText);

    TLiteralTable m_ModeLiterals;
    TLiteralTable m_PlayerLiterals;
    TLiteralTable m_MapLiterals;
    TLiteralTable m_BossLiterals;
    TScenarioTable m_ScenarioMaps;
    TScenarioTable m_ScenarioBosses;
    float m_fInterval = kInterval;
    float m_fChangeDelay = kChangeDelay;
    float m_fWait = kInterval;
    float m_fAccumulated = kInterval;  // equal to the wait: the first update evaluates
    int32_t m_iMap = 0;
    int32_t m_iBoss = 0;
    SPresenceState m_Current;
    SPresenceState m_Override;
    bool m_bIdle = false;
};
