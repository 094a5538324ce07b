// The seam entries that the input and reaction components answer for the
// layers that cannot call them (the entity's placement, the world, the game
// flow, the movement). InitGame installs them once, ShutdownGame removes them.
#pragma once

// Fills the input and reaction entries.
void InstallPlayerInputSeams();
// Empties them again.
void RemovePlayerInputSeams();
