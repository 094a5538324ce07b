// The "Game" family of scenario loading and scenario control.
#pragma once

#include <cstdint>

// The game recorder mode that SetGameRecorderMode stored (no recorder exists).
uint8_t GetStoredGameRecorderMode();
