// The seam entries that the movement component answers for the layers that
// cannot call it (the entity's placement, the world, the game flow, the script
// component), and its rows of the script method tables. InitGame installs them
// once, right after the model updater's; ShutdownGame removes them.
#pragma once

// Fills the movement entries and registers the movement's script methods.
void InstallMovementSeams();
// Empties them and unregisters the methods.
void RemoveMovementSeams();
