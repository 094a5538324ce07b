// CScoreboard: one row of a leaderboard: a player's name, rank (-1 unranked)
// and score on the board its definition names.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CScoreboardDefinition;

class CScoreboard {
public:
    base::global::CRntString m_sName = "";
    int32_t m_iRank = -1;
    int32_t m_iScore = 0;
    const CScoreboardDefinition* m_pDefinition = nullptr;
};

// The rows a ranking request hands its callback, with the board's entry count.
struct SScoreboardList {
    base::global::CRntList<CScoreboard> m_Rows;
    int32_t m_iEntryCount = 0;
};
