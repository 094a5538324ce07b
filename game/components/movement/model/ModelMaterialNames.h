// ModelMaterialNames: the materials whose colour the game logic reads or
// sets through the model handle, and the colour property itself (the
// material colour the graphics model picks out). Interned before main,
// compared by identity.
#pragma once

#include "base/global/StrId.h"

struct SModelMaterialNames {
    base::global::CStrId flyingBook;            // "OB_FlyingBook": the flying book's states
    base::global::CStrId liftFace;              // "Lift_face": the crank elevator
    base::global::CStrId material;              // "Material": pickables
    base::global::CStrId wood;                  // "madera": puzzle boxes
    base::global::CStrId metal;                 // "metal": puzzle boxes
    base::global::CStrId defensiveSpiritBody;   // "CH_DefensiveSpiritB"
    base::global::CStrId defensiveSpiritGhost;  // "CH_DefensiveSpiritGhost"
    base::global::CStrId ofensiveSpirit;        // "CH_OfensiveSpirit"
    const base::global::CStrId& color;          // "Constant0Color": the colour property
};

extern const SModelMaterialNames ModelMaterialNames;
