// The entity-list file (".bqvel") of a scenario: the classes whose entity
// pools are not filled and the names whose player animation sets are not
// loaded. Two lists, each an "i" count and that many "s" names; no header.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"

namespace base::file {
class CRntFile;
}

using TEntityListNames = base::global::CRntList<base::global::CRntString>;

// Empties both lists, then reads the file into them (a name already listed is
// not added again). A file that cannot be opened leaves them empty; a damaged
// one (a count the data cannot hold, a name cut off) keeps the names read
// before the damage and answers false.
bool ReadEntityListFile(TEntityListNames& poolExclusions, TEntityListNames& animSetExclusions, const char* szFileName);
// ReadEntityListFile over the bytes of an open stream, from its start.
bool ReadEntityListData(base::file::CRntFile& file, TEntityListNames& poolExclusions,
                        TEntityListNames& animSetExclusions);
