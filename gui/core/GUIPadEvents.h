// SGUIPadEvents: what a focused display object is given of a frame's pad
// input: the GUI manager's pad observer with the frame's queued events.
#pragma once

#include "game/core/input/SPadObserverData.h"

namespace GUI {

struct SGUIPadEvents {
    const SPadObserverData* m_pObserver = nullptr;
};

}  // namespace GUI
