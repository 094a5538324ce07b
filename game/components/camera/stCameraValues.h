// stCameraValues: one saved set of the camera component's desired offsets
// with the name of the entity it followed ("" for none).
#pragma once

#include "base/global/RntString.h"

struct stCameraValues {
    base::global::CRntString m_sTarget;
    float m_afOffsets[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
