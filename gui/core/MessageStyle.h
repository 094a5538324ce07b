// SMessageStyle: a named way to show messages: the display object that shows
// them (under the GUI root, held weakly), the path of its label and the
// default settings. Owned by the message manager.
#pragma once

#include "base/global/RntString.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageSettings.h"

namespace GUI {

struct SMessageStyle {
    base::global::CRntString m_sName{""};
    CDisplayObjectRef m_object;
    // Empty: the display object itself is the label.
    base::global::CRntString m_sLabelPath{""};
    SMessageSettings m_settings;
};

}  // namespace GUI
