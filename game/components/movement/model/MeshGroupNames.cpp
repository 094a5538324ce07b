// The names of the mesh groups the game logic shows and hides.
#include "game/components/movement/model/MeshGroupNames.h"

const SMeshGroupNames MeshGroupNames = {
    "OB_Varen_whip",
    "OB_Varen_whipxx01",
    "OB_Varen_whipfinal",
    "CruzDorwin",
    {"OB_Ilvaro_Alas", "OB_Ilvaro_Alas_Wolf", "OB_Ilvaro_Alas_Fog"},
};
