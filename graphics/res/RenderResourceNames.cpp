// The fixed parts of render file names.
#include "graphics/res/RenderResourceNames.h"

namespace qvapi::res {

const SRenderResourceNames RenderResourceNames = {"_windx9.bshdat", ".bctex", "system/engine/textures/debug.bctex"};

}  // namespace qvapi::res
