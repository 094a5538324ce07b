// The abyssal creatures' definitions, created by name by scripts: linked in
// at start-up so that they register.
#pragma once

// Links the plain, electric and poison abyssal creature definitions.
void LinkAbyssalClasses();
