// The Steam facade: the free functions through which the game reaches the
// Steam manager. Each creates the manager when it is missing; while Steam is
// not ready they answer false, null or do nothing.
#pragma once

#include <cstdint>

// Exit code of the process when Steam cannot start.
constexpr int STEAM_START_FAILED_EXIT_CODE = -1;

// Starts Steam; on failure the message has been shown, Steam is stopped again and the result is false.
bool SteamStart();
// The code main ends with after SteamStart: -1 when Steam failed to start, else 0.
int SteamStartupExitCode();
// Stops Steam and deletes the manager.
void SteamStop();
// Pumps the Steam callbacks and timers (once a paint).
void SteamRunCallbacks();
// The game's language name: "English", "German", "French", "Italian", "Spanish", "Portuguese" or "JAPANESE".
const char* SteamGetLanguage();
// The user's two-letter IP country, or null when not ready.
const char* SteamGetIPCountry();
// True while the Steam overlay is open.
bool SteamIsOverlayActive();
// Runs the gamepad text-input dialog (limit taken as unsigned, at most 127
// characters) and copies the entered UTF-8 text, zero-terminated, into pDest,
// which holds at least 128 bytes; an empty entry leaves pDest untouched. False
// when not ready, a dialog is open, the dialog cannot be shown, or it timed out.
bool SteamShowTextInput(int iLimit, char* pDest, uint32_t* pLength);
