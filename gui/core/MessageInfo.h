// SMessageInfo: what one message shows: its style, its settings (the style's
// overwritten by the message's own properties), the properties and the text.
#pragma once

#include "base/global/RntString.h"
#include "gui/core/MessageSettings.h"

class CProps;

namespace GUI {

struct SMessageInfo {
    SMessageInfo() = default;
    SMessageInfo(const SMessageInfo&) = delete;
    SMessageInfo& operator=(const SMessageInfo&) = delete;
    // The properties go with it.
    ~SMessageInfo();

    base::global::CRntString m_sStyle{""};
    SMessageSettings m_settings;
    // Owned; may be null.
    CProps* m_pProps = nullptr;
    base::global::CRntString m_sText{""};
};

}  // namespace GUI
