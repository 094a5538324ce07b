// The game's start-up and shut-down: InitGame brings the subsystems up in one
// fixed order, from the file devices to the game manager; ShutdownGame takes
// them down in its own fixed order. Both run on the main thread, from
// CreateApplication and DestroyApplication.
#pragma once

// Brings the game up; checks no results (a part that fails stays inactive).
void InitGame();
// Takes the game down again.
void ShutdownGame();
// Installs the game's answers to the interfaces the layers below it own (the
// shell's services, sound, the boss rush); InitGame calls it first.
void InstallGameInterfaces();
// Puts the null answers back; ShutdownGame calls it last.
void RemoveGameInterfaces();
// True when the start-up script "Init" was imported.
bool IsStartupScriptLoaded();

// The engine: the render system takes the screen settings and the frame hook,
// then CEngine::Init opens the window with its device.
void StartEngine();
// CEngine::Shutdown (the device and the window go), then the engine is destroyed.
void StopEngine();
// Hands the version text ("v1.0.684542") to the front end's script.
void SetVersionText();
