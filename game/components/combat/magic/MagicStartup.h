// The magic family's start-up: the script rows of the magic and the classes
// linked so that entities can create them by name. InitGame runs StartMagic
// once; ShutdownGame runs StopMagic.
#pragma once

// Registers the magic's script rows; the pick-up switches as at start.
void StartMagic();
// Unregisters the script rows.
void StopMagic();
