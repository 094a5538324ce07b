// The seam entries the script component answers for the world data (the
// triggered actions' script events in g_WorldSeams). InitGame installs them
// right after the character classes' seams; ShutdownGame removes them right
// before.
#pragma once

// Fills the entries.
void InstallScriptComponentSeams();
// Empties the entries again.
void RemoveScriptComponentSeams();
