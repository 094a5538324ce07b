// The logic path frees its sub-paths.
#include "game/world/scenario/SLogicPath.h"

#include "base/mem/Memory.h"

SLogicPath::~SLogicPath() {
    for (uint32_t i = 0; i < m_SubPaths.GetCount(); ++i) base::mem::Delete(m_SubPaths[i]);
}
