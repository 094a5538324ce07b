// The animation component's rows of the script method tables and its walking-entity
// property "Anim", registered at start-up and removed at shut-down.
#pragma once

void RegisterAnimationScriptRows();
void UnregisterAnimationScriptRows();
