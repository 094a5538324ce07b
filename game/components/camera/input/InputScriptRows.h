// The walking-entity script component's rows for the input and reaction
// components: the methods "IgnoreInputFor", "IgnoreInput", "ResetIgnoreInput",
// "CallbackOnInputTriggered", "CallbackOnInputReleased",
// "CallbackOnInputPressed", and the bool properties "InSprintTutorial",
// "IsDodging", "IsDodgingLeft" and "IsDodgingRight".
#pragma once

// Registers the rows (StartPlayerInput does).
void RegisterInputScriptRows();
// Unregisters them.
void UnregisterInputScriptRows();
