// The enemy projectiles and boss hazards created by name, linked at start-up.
#pragma once

// Keeps every enemy projectile and boss hazard class in the program.
void LinkHazardClasses();
