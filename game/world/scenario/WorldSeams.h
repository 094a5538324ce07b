// The world's part of start-up and shut-down: InstallWorldSeams gives the
// entity's on-screen test the screen size of the settings; RemoveWorldSeams
// takes it back. InitGame runs the first right after the game manager is made,
// ShutdownGame the second right before it is destroyed.
#pragma once

void InstallWorldSeams();
void RemoveWorldSeams();
