// The script components entities and the main camera create by name (the AI,
// boss and camera script components, those of triggers, spawners and level
// devices), linked so that they register. InitGame runs it once.
#pragma once

// Links the script component classes made only by name.
void LinkScriptComponentClasses();
