// SFloatingLabel: one slot of the game manager's ring of floating number
// labels (a number that rises from a world position and fades).
#pragma once

#include "base/math/Vector3D.h"
#include "gui/core/GUIManager.h"

struct SFloatingLabel {
    float fValue = 0.0f;              // the number shown
    float fTimeLeft = -1.0f;          // seconds still shown; negative: the slot is empty
    base::math::CVector3D vVelocity;  // units per second
    base::math::CVector3D vPosition;  // world position
    // The label's GUI display object (held weakly: the GUI may destroy it first), deleted when the label expires.
    GUI::CDisplayObjectRef display;
};
