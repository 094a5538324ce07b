// The target components' start-up: their classes and the navigation component
// linked for creation by name, and their script rows ("Target", "TargetOnlyPlayer", "GetScrollID").
#pragma once

// Links the classes and registers the rows.
void StartTargets();
// Unregisters the rows.
void StopTargets();
