// A scope that turns string-allocation counting off, for code that builds many
// temporary strings, and restores the saved setting when it ends.
#pragma once

#include "base/global/StringAllocStats.h"

namespace base::global {

// Turns string-allocation counting off while it lives and restores the saved setting.
class CStringAllocCountPause {
public:
    CStringAllocCountPause() : m_bSaved(SetCountStringAllocs(false)) {}
    ~CStringAllocCountPause() { SetCountStringAllocs(m_bSaved); }
    CStringAllocCountPause(const CStringAllocCountPause&) = delete;
    CStringAllocCountPause& operator=(const CStringAllocCountPause&) = delete;

private:
    bool m_bSaved;
};

}  // namespace base::global
