// Reading of CLevelSceneRecord.
#include "engine/scene/level/LevelSceneRecord.h"

#include "base/file/RntFile.h"

namespace engine::scene {

// Fills a model record from the file's cursor, the name first and then the fixed fields.
bool CLevelSceneRecord::Read(base::file::CRntFile& file) {
    if (file.ReadString(m_szName) == 0) return false;
    // The fixed part is 3 + 4 + 28 = 35 bytes; a smaller result means a cut record.
    return file.ReadFormat("bbbifffffff", &m_uRenderable, &m_uReserved, &m_uRenderFlag2, &m_iRenderGroup,
                           &m_afValues[0], &m_afValues[1], &m_afValues[2], &m_afValues[3], &m_afValues[4],
                           &m_afValues[5], &m_afValues[6]) == kFixedBytes;
}

}  // namespace engine::scene
