// The world's part of start-up and shut-down: StartWorld gives the
// entity's on-screen test the screen size of the settings; StopWorld
// takes it back. InitGame runs the first right after the game manager is made,
// ShutdownGame the second right before it is destroyed.
#pragma once

void StartWorld();
void StopWorld();
