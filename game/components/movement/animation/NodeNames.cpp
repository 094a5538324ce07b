// The names of the skeleton nodes the game logic looks up.
#include "game/components/movement/animation/NodeNames.h"

#include "engine/render/model/RootNodeName.h"

const SNodeNames NodeNames = {
    engine::render::RootNodeName,
    "DC_Floor",
    "DC_Grabber",
    "DC_Grabbed",
    {"DC_WHIP_01", "DC_WHIP_02", "DC_WHIP_03", "DC_WHIP_04b"},
    "DC_Plasmaray",
    "Bip_Ossivar",
    "Bip_Varen",
    "Bone10",
    "Bip01_Succubus_Pelvis",
    "Bip01_Succubus_R_Hand",
    "Bip01_Succubus_L_Hand",
};
