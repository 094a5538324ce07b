// The attack family's start-up: the faction lists, the script row of the
// attack and the classes linked so that entities can create them by name.
// InitGame runs StartAttack once; ShutdownGame runs StopAttack, and destroys
// the faction lists (DestroyFactionLists) once every entity is gone.
#pragma once

// Makes the faction lists and registers the attack's script rows.
void StartAttack();
// Unregisters the script rows.
void StopAttack();
// Destroys the faction lists.
void DestroyFactionLists();
