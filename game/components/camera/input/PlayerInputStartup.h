// The input component's script rows, and the reaction classes linked so that
// entities can create them by name. InitGame installs them once, ShutdownGame
// removes them.
#pragma once

// Registers the input component's script rows.
void StartPlayerInput();
// Unregisters them again.
void StopPlayerInput();
