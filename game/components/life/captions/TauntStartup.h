// The taunts' script row ("AddTaunt" of every scripted entity) and the taunt
// classes linked so that entities can create them by name. InitGame installs
// them once, ShutdownGame removes them.
#pragma once

// Registers the row.
void StartTaunts();
// Unregisters it again.
void StopTaunts();
