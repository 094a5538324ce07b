// The player movement's script method rows. InitGame registers them right after
// the movement's; ShutdownGame unregisters them right before it.
#pragma once

// Registers the player movement's script rows.
void StartPlayerMovement();
// Unregisters them.
void StopPlayerMovement();
