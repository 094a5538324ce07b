// Empties every seam table of the game, as a test finds them at start.
#pragma once

#include "game/components/combat/SAttackSeams.h"
#include "game/components/enemies/SEnemySeams.h"
#include "game/components/life/SLifeSeams.h"
#include "game/components/movement/model/SPoseSeams.h"
#include "game/components/script/SScriptEventSeams.h"
#include "game/flow/SAchievementSeams.h"
#include "game/world/SAttachmentSeams.h"
#include "script/SScriptApiSeams.h"

namespace test {

inline void ResetSeamTables() {
    g_ScriptApiSeams = SScriptApiSeams();
    g_AttackSeams = SAttackSeams();
    g_EnemySeams = SEnemySeams();
    g_LifeSeams = SLifeSeams();
    g_PoseSeams = SPoseSeams();
    g_ScriptEventSeams = SScriptEventSeams();
    g_AchievementSeams = SAchievementSeams();
    g_AttachmentSeams = SAttachmentSeams();
}

}  // namespace test
