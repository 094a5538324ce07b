// The cutscene entries of the world's seams: the character-class manager's
// preloaded cutscenes are made, named and deleted here. Installed by the
// game's init right after the character-class seams, removed before them.
#pragma once

// Fills g_WorldSeams' CreateCutscene, DeleteCutscene and GetCutsceneName.
void InstallCutsceneSeams();
// Empties them again.
void RemoveCutsceneSeams();
