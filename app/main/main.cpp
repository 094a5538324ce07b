// The process entry of the game.
#include "app/main/GameMain.h"

int main(int argc, char** argv) { return GameMain(argc, argv); }
