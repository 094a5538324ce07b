// CCameraFX: the base camera effect.
#include "game/components/camera/effects/CameraFX.h"

DEFINE_TYPE(CCameraFX) { TYPE_VAR(m_sID, 's', ""); }
