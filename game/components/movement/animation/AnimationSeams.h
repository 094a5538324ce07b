// The seam entries that the animation component answers for the layers that
// cannot call it (the world, the game flow). InitGame installs them once,
// ShutdownGame removes them.
#pragma once

// Fills the animation entries of the world and game-flow seams.
void InstallAnimationSeams();
// Empties them again.
void RemoveAnimationSeams();
