// The model updater's rows of the script method table. InitGame installs them
// once, ShutdownGame removes them.
#pragma once

// Registers the model updater's script methods.
void StartModelUpdater();
// Unregisters them.
void StopModelUpdater();
