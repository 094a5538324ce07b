// The frame hook of the window layer and the other hooks it calls for the
// game: one frame per paint (string-allocation statistics of the base
// library's ring, clock, platform services, input, game update,
// depth of field, engine update and drawing, script collector, file cacher),
// the repaint used while paused, and the two focus hooks. The game manager,
// the script state, the input manager, the sound system, the cutscene director
// and the engine are called directly; the depth of field is the game's
// (game/flow/cutscene/CutsceneDepthOfField.h).
#pragma once

#include <cstdint>

#include "game/flow/cutscene/CutsceneDepthOfField.h"

// Seconds of frame steps between two script-collector steps.
constexpr float kCollectorInterval = 0.5f;
// Frames after leaving cinematic mode before the cutscene files are discarded.
constexpr int kCinematicDiscardFrames = 20;
// File-cacher group of the cutscene files.
constexpr int kCinematicCacheGroup = 1;
// Scene slot of the level scene, which takes the depth of field.
constexpr int kLevelSceneSlot = 0;

// One frame; always returns 1.
int RunFrame();
// Frames run since the program started.
uint32_t GetFramesRun();
// The engine's update and drawing with the step (the step is 0 in a paused mode that does not step).
void UpdateEngineFrame(float fStep);
// Redraws without ticking the game; returns 0.
int RepaintPaused();
// True while the game manager holds a pause request.
bool IsRepaintOnly();
// Pauses the game when the window loses focus (repeated calls do nothing).
void OnFocusLost();
// Resumes the game when the window gets focus back (repeated calls do nothing).
void OnFocusGained();

// Seconds gathered toward the next collector step.
float GetCollectorTimer();
// Frames left until the cutscene files are discarded.
int GetCinematicCountdown();
// True between OnFocusLost and OnFocusGained.
bool IsFocusLost();
// Clears the frame loop's globals.
void ResetFrameLoop();
