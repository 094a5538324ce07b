// The world's part of start-up and shut-down.
#include "game/world/scenario/WorldSeams.h"

#include "app/settings/Settings.h"
#include "game/core/entity/EntityPathTests.h"

void InstallWorldSeams() {
    // The on-screen test reads the screen size from the settings.
    SetScreenSizeSource(&g_iScreenWidth, &g_iScreenHeight);
}

void RemoveWorldSeams() { SetScreenSizeSource(nullptr, nullptr); }
