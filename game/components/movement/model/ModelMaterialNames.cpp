// The names of the materials the game logic colours.
#include "game/components/movement/model/ModelMaterialNames.h"

#include "graphics/models/MaterialColorName.h"

const SModelMaterialNames ModelMaterialNames = {
    "OB_FlyingBook",
    "Lift_face",
    "Material",
    "madera",
    "metal",
    "CH_DefensiveSpiritB",
    "CH_DefensiveSpiritGhost",
    "CH_OfensiveSpirit",
    qvapi::geom::MaterialColorName,
};
