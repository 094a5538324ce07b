// The use stages' names and the stage record's clean-up.
#include "game/components/objects/smartobjects/SSmartObjectStage.h"

#include <strings.h>

#include "base/mem/Memory.h"
#include "game/world/actions/TriggeredAction.h"

namespace {

// Translates use stages to and from their data names and script event names through two tables
// indexed by stage number, so both must keep the order of the enum. It also deletes a stage's
// triggered actions along with the stage.
const char* const kStageNames[E_USE_STAGE_COUNT] = {"idle", "start", "use", "success", "failure"};
const char* const kStageEvents[E_USE_STAGE_COUNT] = {"OnSmartObjectIdle", "OnSmartObjectStart", "OnSmartObjectUse",
                                                     "OnSmartObjectSuccess", "OnSmartObjectFailure"};

}  // namespace

int32_t ParseUseStage(const char* szName) {
    if (szName == nullptr) return -1;  // no name, no stage
    for (int32_t i = 0; i < E_USE_STAGE_COUNT; ++i) {
        if (strcasecmp(szName, kStageNames[i]) == 0) return i;
    }
    return -1;
}

const char* UseStageEventName(int32_t iStage) {
    // A number outside the table, such as kNoUseStage, gives an empty string, not null.
    return iStage >= 0 && iStage < E_USE_STAGE_COUNT ? kStageEvents[iStage] : "";
}

SSmartObjectStage::~SSmartObjectStage() {
    for (STriggeredAction* pAction : m_TriggeredActions) base::mem::Delete(pAction);
    m_TriggeredActions.Clear();
}
