// What the level-file fuzz targets share: the input as an open stream and a
// scenario that is the game manager's current one.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"

namespace fuzz {

// Fills the stream with the input; false when no memory.
inline bool FillStream(base::file::CRntFile& file, const uint8_t* pData, size_t size) {
    if (size == 0) return true;
    if (!file.Allocate(static_cast<uint32_t>(size))) return false;
    std::memcpy(file.GetData(), pData, size);
    return true;
}

// A new current scenario of the game manager (deleted with the manager).
inline CScenario* MakeCurrentScenario() {
    CScenario* pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, base::global::CRntString("Fuzz"),
                                                     base::global::CRntString("Fuzz"));
    CGameManager::GetInstance()->SetScenario(pScenario);
    return pScenario;
}

}  // namespace fuzz
