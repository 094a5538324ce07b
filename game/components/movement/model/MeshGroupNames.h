// MeshGroupNames: the mesh groups the game logic shows and hides through the
// model handle. Interned before main, compared by identity.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

struct SMeshGroupNames {
    base::global::CStrId varenWhip;       // "OB_Varen_whip"
    base::global::CStrId varenWhipTip;    // "OB_Varen_whipxx01"
    base::global::CStrId varenWhipFinal;  // "OB_Varen_whipfinal"
    base::global::CStrId dorwinCross;     // "CruzDorwin"
    // The wing groups by wing form: 0 "OB_Ilvaro_Alas", 1 "OB_Ilvaro_Alas_Wolf", 2 "OB_Ilvaro_Alas_Fog".
    static constexpr int32_t kWingFormCount = 3;
    base::global::CStrId ilvaroWings[kWingFormCount];
};

extern const SMeshGroupNames MeshGroupNames;
