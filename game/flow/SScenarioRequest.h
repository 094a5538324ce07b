// SScenarioRequest: the pending request to load another level and scenario,
// filled by the scenario request and read by the level load.
#pragma once

#include "base/global/RntString.h"

struct SScenarioRequest {
    bool bPending = false;
    base::global::CRntString sLevel = "";
    base::global::CRntString sScenario = "";
    base::global::CRntString sStartPoint = "";
    base::global::CRntString sPlayerClass = "";
    // A script function name when it contains "."; a logic-camera name otherwise.
    base::global::CRntString sAfterLoad = "";
    bool bFadeIn = false;
    bool bReload = false;
    bool bClearVolatile = false;
    base::global::CRntString sTeleporter = "";
    bool bSkipRecovery = false;
};
