// The player movement's answers to the seams and its script method rows.
#include "game/components/movement/player/PlayerMovementSeams.h"

void InstallPlayerMovementSeams() {
    InstallPlayerAirSeams();
    InstallPlayerHangSeams();
}

void RemovePlayerMovementSeams() {
    RemovePlayerHangSeams();
    RemovePlayerAirSeams();
}
