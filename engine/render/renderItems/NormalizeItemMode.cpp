// The shared mode filter of text and sprite items.
#include "engine/render/renderItems/NormalizeItemMode.h"

namespace engine::render {

int NormalizeItemMode(int iMode) { return iMode == 1 || iMode == 2 ? iMode : 0; }

}  // namespace engine::render
