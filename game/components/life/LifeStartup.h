// The life's script rows, and the life and inventory classes linked so that
// entities can create them by name. InitGame installs them once, ShutdownGame
// removes them.
#pragma once

// Registers the life's script rows.
void StartLife();
// Unregisters them again.
void StopLife();
