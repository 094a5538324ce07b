// The game's start-up and shut-down: InitGame brings the subsystems up in one
// fixed order, from the file devices to the game manager; ShutdownGame takes
// them down in its own fixed order. Both run on the main thread, from
// CreateApplication and DestroyApplication.
#pragma once

// Brings the game up; checks no results (a part that fails stays inactive).
void InitGame();
// Takes the game down again.
void ShutdownGame();
// Imports the system scripts ("Init" from "system/scripts/init.lua", ...) as
// libraries with their main, in order; one that is missing or fails is left out.
void ImportSystemScripts();
// True when the start-up script "Init" was imported.
bool IsStartupScriptLoaded();

// The main window, which the engine's device start opens; until the engine
// exists, InitGame opens it itself (with the screen settings, the default size
// when they hold none a window can have, and the frame hook) and ShutdownGame
// closes it, so the frame loop runs headless.
void OpenMainWindowWithoutEngine();
// Closes the window opened by OpenMainWindowWithoutEngine.
void CloseMainWindowWithoutEngine();
