// SAttachmentSeams: what the game asks of the attachments that carry entities on others, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CEntity;

struct SAttachmentSeams {
    // Attachments: places the entity's attached entities (update flag false, time 0). Empty: nothing.
    void (*UpdateAttachedEntities)(CEntity* pEntity) = nullptr;
};

// Every entry starts empty.
extern SAttachmentSeams g_AttachmentSeams;
