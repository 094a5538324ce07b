// The thrower traps' classes, linked for creation by name at start-up.
#pragma once

// References the trap, trap-group and weapon classes so that the program keeps them.
void LinkTrapClasses();
