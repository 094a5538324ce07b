// The world's part of start-up and shut-down.
#include "game/world/scenario/WorldStartup.h"

#include "game/core/entity/EntityPathTests.h"
#include "services/settings/Settings.h"

void StartWorld() {
    // The on-screen test reads the screen size from the settings.
    SetScreenSizeSource(&g_iScreenWidth, &g_iScreenHeight);
}

void StopWorld() { SetScreenSizeSource(nullptr, nullptr); }
