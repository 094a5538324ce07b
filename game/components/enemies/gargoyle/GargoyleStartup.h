// The gargoyles' classes, created by name by scripts and definitions: linked
// in at start-up so that they register.
#pragma once

// Links the four gargoyle definitions and the three statue states.
void LinkGargoyleClasses();
