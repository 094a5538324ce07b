// The state record of the running game that a replay writes at its marks and
// at its end: the frame and game time, the game mode, the level and scenario,
// the player's position and life, every living entity with a life (name,
// position, life), the chosen profile and the values of the profile, game and
// volatile blackboards. Entities and blackboard values are sorted by name.
#pragma once

#include <cstdint>

#include "platform/replay/StateRecord.h"

// The record of the game as it stands after frame uFrame.
replay::CStateRecord CollectGameState(uint32_t uFrame);
