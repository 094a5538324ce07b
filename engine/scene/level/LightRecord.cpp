// Reading of CLightRecord.
#include "engine/scene/level/LightRecord.h"

#include "base/file/RntFile.h"

namespace engine::scene {

// Fills a light record from the cursor, name first.
bool CLightRecord::Read(base::file::CRntFile& file) {
    if (file.ReadString(m_szName) == 0) return false;
    // Whole only at 1 + 4 = 5 bytes.
    return file.ReadFormat("bi", &m_uReserved, &m_iLightMask) == kFixedBytes;
}

}  // namespace engine::scene
