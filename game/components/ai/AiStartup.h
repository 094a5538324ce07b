// The AI classes entities and scripts create by name: linked in at start-up so
// that they register.
#pragma once

// Links the AI component, the AI states (the chase state among them), the enemy definition bases and the behaviour
// preset.
void LinkAiClasses();
