// The seam entries the character classes answer: the class data the entity
// reads (g_EntityLifecycleSeams). InitGame installs them right after the
// world's seams; ShutdownGame removes them right before.
// class flags and the pools the registry asks (g_EntityRegistrySeams) and the
// scenario's deletion step that empties the pools (g_WorldSeams). InitGame installs them right
#pragma once

// Fills the entries.
void InstallCharClassSeams();
// Empties the entries again.
void RemoveCharClassSeams();
