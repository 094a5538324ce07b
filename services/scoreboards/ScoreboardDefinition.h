// CScoreboardDefinition: one online leaderboard as the game knows it: its name
// on the service, its title literal, its sort order and the two functions that
// give the player's current value and turn a score into display text.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/StrId.h"

class CScoreboardManager;

class CScoreboardDefinition {
public:
    // The player's current value; negative means "no value".
    using TValueProvider = int32_t (*)(int32_t iArgument);
    // The display text of a score.
    using TTextFormatter = base::global::CRntString (*)(int32_t iScore);

    // Display kinds.
    enum EDisplayKind : int32_t { E_DISPLAY_COUNT = 0, E_DISPLAY_RACE_TIME = 1, E_DISPLAY_PLAY_TIME = 2 };

    // The provider's value, -1 without a provider.
    int32_t GetCurrentValue() const {
        return m_pfnValueProvider != nullptr ? m_pfnValueProvider(m_iProviderArgument) : -1;
    }
    // The formatter's text, "" without a formatter.
    base::global::CRntString FormatScore(int32_t iScore) const {
        return m_pfnTextFormatter != nullptr ? m_pfnTextFormatter(iScore) : base::global::CRntString("");
    }

    base::global::CStrId m_idKey;
    base::global::CRntString m_sTitle = "";
    int32_t m_iId = 0;
    bool m_bAscending = false;
    int32_t m_iDisplayKind = E_DISPLAY_COUNT;
    int32_t m_iProviderArgument = 0;
    TValueProvider m_pfnValueProvider = nullptr;
    int32_t m_iFormatterArgument = 0;
    TTextFormatter m_pfnTextFormatter = nullptr;
};

// Registers the game's eight leaderboards with the manager (keys already
// present keep their definitions).
void RegisterScoreboardDefinitions(CScoreboardManager& manager);

// The four text formatters.
base::global::CRntString FormatScoreCount(int32_t iScore);
base::global::CRntString FormatScorePercentage(int32_t iScore);
base::global::CRntString FormatScorePlayTime(int32_t iSeconds);
base::global::CRntString FormatScoreRaceTime(int32_t iMilliseconds);
