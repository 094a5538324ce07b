// The game's eight leaderboards, their value providers and text formatters.
#include "services/scoreboards/ScoreboardDefinition.h"

#include <cstdio>

#include "base/math/FloatToInt.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/types/Props.h"
#include "services/scoreboards/BossRush.h"
#include "services/scoreboards/ScoreboardManager.h"
#include "services/scoreboards/ScoreboardStatIds.h"

using base::global::CRntString;

namespace {

constexpr const char* kProgressSection = "GAME_PROGRESS";

// An integer of the game blackboard's progress section, -1 when missing.
int32_t ReadProgressInt(const char* szName) {
    // Starts at -1 because ReadGameInt leaves the value unchanged when the entry is missing, and a
    // negative value means "no value" to the scoreboards.
    int32_t iValue = -1;
    CBossRush::ReadGameInt(kProgressSection, szName, iValue);
    return iValue;
}

// These providers ignore their argument, which is there only to fit TValueProvider. A stored 0
// counts as a value and gets uploaded; only a negative result holds a board back.
int32_t ProvideKills(int32_t) { return ReadProgressInt("NumKills"); }
int32_t ProvidePlayTime(int32_t) { return ReadProgressInt("StoredGameTime"); }
int32_t ProvideRecordEasy(int32_t) { return ReadProgressInt("StoredBossRushTimeEasy"); }
int32_t ProvideRecordNormal(int32_t) { return ReadProgressInt("StoredBossRushTimeNormal"); }
int32_t ProvideRecordHard(int32_t) { return ReadProgressInt("StoredBossRushTimeHard"); }
int32_t ProvideRecordHardcore(int32_t) { return ReadProgressInt("StoredBossRushTimeHardcore"); }

// Asks the scripts for the completion percentage. A failed call, or an entry that is not a float,
// leaves fPercent at 0 and so ends as "no value".
int32_t ProvideCompletion(int32_t) {
    CProps result;
    float fPercent = 0.0f;
    if (CallLuaFunctionWithResults("Scenario.GetGameProgressPctInTable", &result, "") &&
        result.GetType(CRntString("GameProgressPct")) == 'f')
        result.GetFloat(CRntString("GameProgressPct"), fPercent, false);
    // Anything below one percent counts as no value, so 0.6 gives -1. The negated test also
    // catches NaN, which a plain "less than 1" would let through to the conversion.
    if (!(fPercent >= 1.0f)) return -1;
    return base::math::TruncToInt32(fPercent);
}

// Unlike the completion, a missing answer is still a value here: when the call fails or the entry
// is neither integer nor float, the starting level 1 is reported.
int32_t ProvideLevel(int32_t) {
    CProps result;
    int32_t iLevel = 1;
    if (CallLuaFunctionWithResults("Scenario.GetLevelInTable", &result, "")) {
        const CRntString sKey("Level");
        float fLevel = 0.0f;
        // The script number may arrive as an integer or a float. A float is cast only inside the
        // int32 range, since casting outside it is undefined; NaN fails both comparisons and
        // becomes 0, which the return turns into -1.
        if (result.GetType(sKey) == 'i') result.GetInt(sKey, iLevel, false);
        else if (result.GetType(sKey) == 'f' && result.GetFloat(sKey, fLevel, false))
            iLevel = fLevel > -2147483648.0f && fLevel < 2147483648.0f ? static_cast<int32_t>(fLevel) : 0;
    }
    return iLevel > 0 ? iLevel : -1;
}

// By ScoreboardStatIds' index.
struct SDefinitionRow {
    const char* szTitle;
    // True when a lower score is the better one, as for times; the records job compares by it.
    bool bAscending;
    int32_t iDisplayKind;
    CScoreboardDefinition::TValueProvider pfnProvider;
    CScoreboardDefinition::TTextFormatter pfnFormatter;
};

// The row index becomes both the key and the id, so a row out of step with ScoreboardStatIds would
// send its value to another board. A surplus row does not compile, but a forgotten one would be
// filled with null pointers.
const SDefinitionRow kDefinitions[kScoreboardStatCount] = {
    {"#GUI_LEADERBOARDS_PLAYERKILLS", false, 0, &ProvideKills, &FormatScoreCount},
    {"#GUI_LEADERBOARDS_COMPLETIONPCTG", false, 0, &ProvideCompletion, &FormatScorePercentage},
    {"#GUI_LEADERBOARDS_COMPLETIONTIME", true, 2, &ProvidePlayTime, &FormatScorePlayTime},
    {"#GUI_LEADERBOARDS_PLAYERLEVEL", false, 0, &ProvideLevel, &FormatScoreCount},
    {"#GUI_LEADERBOARDS_BOSSRUSHTIME_EASY", true, 1, &ProvideRecordEasy, &FormatScoreRaceTime},
    {"#GUI_LEADERBOARDS_BOSSRUSHTIME_NORMAL", true, 1, &ProvideRecordNormal, &FormatScoreRaceTime},
    {"#GUI_LEADERBOARDS_BOSSRUSHTIME_HARD", true, 1, &ProvideRecordHard, &FormatScoreRaceTime},
    {"#GUI_LEADERBOARDS_BOSSRUSHTIME_HARDCORE", true, 1, &ProvideRecordHardcore, &FormatScoreRaceTime},
};

}  // namespace

// Both argument fields of a definition stay at their default 0, as no provider here uses one.
void RegisterScoreboardDefinitions(CScoreboardManager& manager) {
    for (int32_t iId = 0; iId < kScoreboardStatCount; ++iId) {
        const SDefinitionRow& row = kDefinitions[iId];
        CScoreboardDefinition definition;
        // The key doubles as the board's name on the service: the jobs pass its text to the
        // leaderboard lookup.
        definition.m_idKey = ScoreboardStatIds[iId];
        definition.m_sTitle = row.szTitle;
        definition.m_iId = iId;
        definition.m_bAscending = row.bAscending;
        definition.m_iDisplayKind = row.iDisplayKind;
        definition.m_pfnValueProvider = row.pfnProvider;
        definition.m_pfnTextFormatter = row.pfnFormatter;
        manager.AddDefinition(definition.m_idKey, definition);
    }
}

// Sixteen bytes hold the longest int32, "-2147483648", with its terminator; the percentage form
// below needs one more and fits too.
CRntString FormatScoreCount(int32_t iScore) {
    char szText[16];
    std::snprintf(szText, sizeof(szText), "%d", iScore);
    return CRntString(szText);
}

CRntString FormatScorePercentage(int32_t iScore) {
    char szText[16];
    std::snprintf(szText, sizeof(szText), "%d%%", iScore);
    return CRntString(szText);
}

// Hours are not wrapped into days and may grow past two digits: 3725 gives "01:02:05" and 360000
// gives "100:00:00".
CRntString FormatScorePlayTime(int32_t iSeconds) {
    char szText[48];
    std::snprintf(szText, sizeof(szText), "%02d:%02d:%02d", iSeconds / 3600, iSeconds / 60 % 60, iSeconds % 60);
    return CRntString(szText);
}

CRntString FormatScoreRaceTime(int32_t iMilliseconds) { return CBossRush::FormatTime(iMilliseconds); }
