// stPosSound_Node: one positional-sound child of an entity, kept in the
// entity's list of such children: the child entity's name and the model node
// it follows.
#pragma once

#include "base/global/RntString.h"

struct stPosSound_Node {
    base::global::CRntString m_sChildName;  // name of the child entity that plays the sound
    base::global::CRntString m_sNodeName;   // model node it follows; "" for none
};
