// The logic path frees its sub-paths.
#include "game/world/scenario/SLogicPath.h"

#include "base/mem/Memory.h"

SLogicPath::~SLogicPath() {
    for (uint32_t i = 0; i < m_SubPaths.GetCount(); ++i) {
        if (m_SubPaths[i] != nullptr) base::mem::Delete(m_SubPaths[i]);
    }
    m_SubPaths.Resize(0);
}
