// The name of a skeleton's root dummy.
#include "engine/render/model/RootNodeName.h"

namespace engine::render {

const base::global::CStrId RootNodeName("DC_Root");

}  // namespace engine::render
