// The puzzle classes entities are given by name: linked in at start-up so that
// they register.
#pragma once

// Links the puzzle box, puzzle ray and timer classes.
void LinkPuzzleClasses();
