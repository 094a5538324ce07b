// The seam entries the character classes answer: the class data the entity
// reads (g_EntityLifecycleSeams). InitGame installs them right after the
// world's seams; ShutdownGame removes them right before.
#pragma once

// Fills the entries.
void InstallCharClassSeams();
// Empties the entries again.
void RemoveCharClassSeams();
