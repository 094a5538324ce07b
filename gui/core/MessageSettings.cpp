// The message settings read from a property set.
#include "gui/core/MessageSettings.h"

#include "base/log/Log.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace GUI {

namespace {

// True when the set holds the name with the letter; a present name of another letter is logged.
bool Holds(CProps& props, const CRntString& sName, int32_t iLetter) {
    const int32_t iType = props.GetType(sName);
    if (iType == iLetter) return true;
    if (iType != CProps::kNoType)
        LOG_DEBUG("gui", "Message setting '%s' has the letter '%c', not '%c'", sName.CStr(), static_cast<char>(iType),
                  static_cast<char>(iLetter));
    return false;
}

}  // namespace

void SMessageSettings::Read(CProps& props) {
    static const CRntString s_force("ForceEnabled"), s_time("Time"), s_priority("Priority"),
        s_newFirst("NewMessagesFirst"), s_pause("PauseGame"), s_shown("OnShown"), s_restore("OnRestore"),
        s_accept("OnAccept");
    if (Holds(props, s_force, 'b')) props.GetBool(s_force, m_bForceEnabled, false);
    // Script tables turn whole numbers into integers: "Time" = 5 is 5 s.
    if (props.GetType(s_time) == 'i') {
        int32_t iTime = 0;
        if (props.GetInt(s_time, iTime, false)) m_fTime = static_cast<float>(iTime);
    } else if (Holds(props, s_time, 'f')) {
        props.GetFloat(s_time, m_fTime, false);
    }
    if (Holds(props, s_priority, 'i')) props.GetInt(s_priority, m_iPriority, false);
    if (Holds(props, s_newFirst, 'b')) props.GetBool(s_newFirst, m_bNewMessagesFirst, false);
    if (Holds(props, s_pause, 'b')) props.GetBool(s_pause, m_bPauseGame, false);
    if (Holds(props, s_shown, 's')) props.GetString(s_shown, m_sOnShown, false);
    if (Holds(props, s_restore, 's')) props.GetString(s_restore, m_sOnRestore, false);
    if (Holds(props, s_accept, 's')) props.GetString(s_accept, m_sOnAccept, false);
}

}  // namespace GUI
