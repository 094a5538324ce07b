// The seam entries that the player movement answers (the component seams'
// player-movement block, the placement's ResetMotion) and its script method rows. InitGame installs them
// right after the movement's; ShutdownGame removes them right before it.
#pragma once

// Fills the player movement's entries (with the hang part) and registers its script rows.
void InstallPlayerMovementSeams();
// Empties them and unregisters the rows.
void RemovePlayerMovementSeams();

// The locomotion and hang part's entries (PlayerMovementHang.cpp).
