// SRailCameraSeams: what the game asks of the rail camera controller, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

class CCameraCtrl;
struct SRailCameraSetup;

struct SRailCameraSeams {
    // The rail controller takes the set-up (its SetRail): the logic path of the current
    // scenario, a value per sub-path in each list (two in the last), existing logic cameras.
    // False when a check fails; the binding then activates nothing.
    bool (*SetupRailCamera)(CCameraCtrl* pRail, const SRailCameraSetup& setup) = nullptr;
};

// Every entry starts empty.
extern SRailCameraSeams g_RailCameraSeams;
