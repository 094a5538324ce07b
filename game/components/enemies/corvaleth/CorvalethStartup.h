// Corvaleth's definitions, created by name by scripts: linked in at start-up
// so that they register.
#pragma once

// Links the bell-tower chain's and the resurrected boss's definitions and the resurrected
// boss's AI and taunt components.
void LinkCorvalethClasses();
