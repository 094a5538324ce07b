// Character-class test helpers.
#include "tests/game/world/charclass/CharClassTestSupport.h"

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClass.h"

// Writes what happens to a probe component into one static log, as "owner:key:what" lines in the
// order of the calls. The log is shared by the probes of a test, so it shows the order between
// components and entities, and it has to be cleared between the phases of a test. Overrides log
// first and then call the base class.
std::vector<std::string> CProbeComponent::s_Log;

DEFINE_TYPE(CProbeComponent) {}

int32_t CProbeComponent::OnMessage(SComponentMessage& message) {
    std::string entry = std::string(GetOwner() != nullptr ? GetOwner()->GetName().CStr() : "?") + ":" + m_sKey.CStr() +
                        ":" + message.m_sName.CStr();
    // The first parameter of a "Note" message is a text: it shows what the stream holds.
    if (message.m_sName == "Note") {
        // The zeroed buffer has the size of a file text field. The seek to the start makes the
        // read independent of where the stream was left, and a message without a text is logged
        // without "=".
        char szText[base::file::CRntFile::kTextFieldSize] = {};
        message.m_Parameters.Seek(0, 0);
        if (message.m_Parameters.ReadFormat("s", szText) > 0) entry += std::string("=") + szText;
    }
    s_Log.push_back(entry);
    return CComponent::OnMessage(message);
}

bool CProbeComponent::Initialize() {
    s_Log.push_back(std::string(GetOwner() != nullptr ? GetOwner()->GetName().CStr() : "?") + ":" + m_sKey.CStr() +
                    ":Initialize");
    return CComponent::Initialize();
}

void CProbeComponent::Reset() {
    s_Log.push_back(std::string(GetOwner() != nullptr ? GetOwner()->GetName().CStr() : "?") + ":" + m_sKey.CStr() +
                    ":Reset");
    CComponent::Reset();
}

void CProbeComponent::ApplyDefaults() {
    // The factory applies the defaults too, before the component has an owner.
    if (GetOwner() != nullptr)
        s_Log.push_back(std::string(GetOwner() != nullptr ? GetOwner()->GetName().CStr() : "?") + ":" + m_sKey.CStr() +
                        ":Defaults");
    CComponent::ApplyDefaults();
}

void CProbeComponent::SwitchOffByHand() {
    // The manual flag is set before the switch, so the component is off and marked as set by hand,
    // which a later take from a pool has to respect.
    m_bEnabledManually = true;
    SetEnabled(false);
}
