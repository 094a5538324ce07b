// The movement component's rows of the script method tables, and its classes
// linked so that entities can create them by name. InitGame installs them once,
// right after the model updater's; ShutdownGame removes them.
#pragma once

// Registers the movement's script methods.
void StartMovementComponent();
// Unregisters them.
void StopMovementComponent();
