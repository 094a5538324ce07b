// NodeNames: the bones and dummy nodes of skeletons that the game logic looks
// up by name (node positions, current and action nodes, node matrices).
// Interned before main, compared by identity; the root dummy is the engine's.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"

struct SNodeNames {
    const base::global::CStrId& root;  // "DC_Root"
    base::global::CStrId floor;        // "DC_Floor"
    base::global::CStrId grabber;      // "DC_Grabber": the grabbing character's dummy
    base::global::CStrId grabbed;      // "DC_Grabbed": the grabbed character's dummy
    // The whip's nodes, hand first: the four tracks of the player attack's cache.
    static constexpr int32_t kWhipNodeCount = 4;
    base::global::CStrId whip[kWhipNodeCount];  // "DC_WHIP_01", "DC_WHIP_02", "DC_WHIP_03", "DC_WHIP_04b"
    base::global::CStrId plasmaRay;             // "DC_Plasmaray"
    base::global::CStrId ossivarBone;           // "Bip_Ossivar"
    base::global::CStrId varenBone;             // "Bip_Varen"
    base::global::CStrId bone10;                // "Bone10"
    base::global::CStrId succubusPelvis;        // "Bip01_Succubus_Pelvis"
    base::global::CStrId succubusRightHand;     // "Bip01_Succubus_R_Hand"
    base::global::CStrId succubusLeftHand;      // "Bip01_Succubus_L_Hand"
};

extern const SNodeNames NodeNames;
