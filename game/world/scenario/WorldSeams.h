// The world's part of start-up and shut-down: InstallWorldSeams fills the seam
// entries that the world answers for the layers below it (the placement's
// scenario, life and team forwards, the count in combat, the
// screen size of the on-screen test); RemoveWorldSeams empties them again.
// InitGame runs the first right after the game manager is made, ShutdownGame
// the second right before it is destroyed.
#pragma once

// Points the entries at the game manager's current scenario.
void InstallWorldSeams();
// Empties the entries InstallWorldSeams filled.
void RemoveWorldSeams();
