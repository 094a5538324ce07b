// The start-up of smart objects, their users, start points and the push
// movement: the classes linked for creation by name and the walking-entity
// script rows ("Use", "FinishCurrentSmartObjectUse", "GetSmartObjectInUse",
// "SetPushSpeedRatio", "ResetPushSpeedRatio", "StartPush", "EndPush").
// InitGame starts it once, ShutdownGame stops it.
#pragma once

// Links the classes and registers the script rows.
void StartSmartObjects();
// Unregisters the script rows.
void StopSmartObjects();
