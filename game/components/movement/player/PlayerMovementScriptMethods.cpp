// The player movement's rows of the walking-entity script method table.
#include "game/components/movement/player/PlayerMovementScriptMethods.h"

namespace {

const SWalkingEntityScriptMethodRow kRows[] = {{"", nullptr, nullptr}};

}  // namespace

const SWalkingEntityScriptMethodRow* GetPlayerMovementScriptMethodRows() { return kRows; }
size_t GetPlayerMovementScriptMethodRowCount() { return 0; }
