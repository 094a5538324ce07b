// The thrown-weapon movements created by name, linked at start-up.
#pragma once

// Keeps every thrown-weapon movement class in the program.
void LinkWeaponClasses();
