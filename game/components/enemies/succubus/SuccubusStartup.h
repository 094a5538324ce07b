// The succubus's definition, created by name by scripts: linked in at start-up
// so that it registers.
#pragma once

// Links the succubus's definition.
void LinkSuccubusClasses();
