// Builds ".pack" files: the pack image (tools/common/PackImageWriter.h) with
// the entries' bytes packed tight. Names whose keys collide are kept (the
// readers reach only the first); FindDuplicateKey reports them.
#pragma once

#include "tools/common/PackImageWriter.h"

namespace tools::pack {

class CPackWriter : public tools::CPackImageWriter {
public:
    // An empty pack.
    CPackWriter() : CPackImageWriter(1, 1, false, "pack") {}
};

}  // namespace tools::pack
