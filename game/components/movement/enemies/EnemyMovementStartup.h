// The enemy movers linked for creation by name: the movement's start-up
// (StartMovementComponent) calls it, so entities can make them from their
// character classes.
#pragma once

// References every enemy mover's class record.
void LinkEnemyMovementClasses();
