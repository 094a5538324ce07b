// SMessageSettings: how a message shows: priority, display time, pausing and
// the script functions called as it is shown, restored and accepted. A style
// holds the defaults; a message's own properties overwrite them.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CProps;

namespace GUI {

struct SMessageSettings {
    bool m_bForceEnabled = false;
    // Seconds; 0 stays until hidden.
    float m_fTime = 0.0f;
    int32_t m_iPriority = -1;
    bool m_bNewMessagesFirst = true;
    bool m_bPauseGame = false;
    // Dotted script function names; empty calls nothing.
    base::global::CRntString m_sOnShown{""};
    base::global::CRntString m_sOnRestore{""};
    base::global::CRntString m_sOnAccept{""};

    // Overwrites the fields whose property the set holds with the right type
    // letter; a property of another letter leaves its field (debug log).
    void Read(CProps& props);
};

}  // namespace GUI
