// The chain family's start-up: the walking entities' script row
// "IlvaroUpdateChainToBlack" and the chain classes linked so that entities
// can create them by name. InitGame runs StartChain once; ShutdownGame runs
// StopChain.
#pragma once

// Registers the chain's script rows.
void StartChain();
// Unregisters them.
void StopChain();
