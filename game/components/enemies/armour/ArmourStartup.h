// The armour's definition, created by name by scripts: linked in at start-up
// so that it registers.
#pragma once

// Links the armour's definition.
void LinkArmourClasses();
