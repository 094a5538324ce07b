// EInputAction: the player's input actions, one bit each so that they combine
// into masks. 0 is no action (and the action of the stick-direction entry).
#pragma once

#include <cstdint>

enum EInputAction : uint32_t {
    E_INPUT_NONE = 0,
    E_INPUT_ALTERNATIVE_ATTACK = 1,
    E_INPUT_JUMP = 2,
    E_INPUT_WIDE_ATTACK = 4,
    E_INPUT_DIRECT_ATTACK = 8,
    E_INPUT_USE = 16,
    E_INPUT_BLOCK = 32,
    E_INPUT_FIRST_WEAPON = 64,
    E_INPUT_SECOND_WEAPON = 128,
    E_INPUT_TOGGLE_WEAPON = 256,
    E_INPUT_LIGHT_MAGIC = 512,
    E_INPUT_DARK_MAGIC = 1024,
    E_INPUT_MOVE = 2048,
    E_INPUT_LOOK = 4096,
};

// Number of actions (bits 1 to 4096).
constexpr int32_t kInputActionCount = 13;
