// The scenario collision's start-up: its class linked for creation by name,
// and its script row ("ProjectToAABB"). InitGame starts it once, ShutdownGame
// stops it.
#pragma once

// Links the class and registers the script row.
void StartCollisionObjects();
// Unregisters the script row.
void StopCollisionObjects();
