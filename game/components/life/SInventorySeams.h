// SInventorySeams: what the game asks of the inventory component, which are not built yet.
// An empty entry is skipped; a query then gives the answer noted beside it,
// that of a game without them. The code that builds them is called directly
// and this table goes.
#pragma once

#include <cstdint>
#include "base/global/RntString.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"

class CComponent;
class CEntity;

struct SInventorySeams {
    // Player movement: holds the magnetic-rails item. Empty: false.
    bool (*HasMagneticRailsItem)(CEntity* pEntity) = nullptr;
    // Inventory component: the checkpoint section of the entity's inventory; false without one.
    bool (*GetInventorySection)(CEntity* pEntity, base::global::CRntString& sSection) = nullptr;
    // Inventory component: the value of the named item (0 without it). Empty: 0.
    float (*GetInventoryItemValue)(CComponent* pInventory, const char* pItem) = nullptr;
};

// Every entry starts empty.
extern SInventorySeams g_InventorySeams;
