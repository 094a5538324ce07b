// Seams between the shell's services (input, save data, sign-in, sound,
// music, presence) and game-flow subsystems above them that do not exist yet.
// Every entry may be empty; an empty entry is skipped and a query then gives
// the answer noted beside it, the answer of a game without that subsystem.
#pragma once

struct SGameFlowServiceSeams {
};

// The one table of the program; the subsystems fill their entries when they start.
extern SGameFlowServiceSeams g_GameFlowServiceSeams;
