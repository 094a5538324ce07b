// The seam entries that the model updater answers for the layers that cannot
// call it (the game flow's cutscenes, the script component), and its rows of
// the script method table. InitGame installs them once, ShutdownGame removes them.
#pragma once

// Fills the model updater entries and registers its script methods.
void InstallModelUpdaterSeams();
// Empties them and unregisters the methods.
void RemoveModelUpdaterSeams();
