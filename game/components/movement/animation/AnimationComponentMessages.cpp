// CAnimationComponent: the component messages that reach the animation.
#include <strings.h>

#include "base/file/RntFile.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;
using base::global::CRntString;

namespace {

// The text at the start of the stream; false when there is none.
bool ReadText(CRntFile& params, CRntString& sOut) {
    params.Seek(0, 0);
    char acText[CRntFile::kTextFieldSize] = {};
    if (params.GetCursor() >= params.GetSize() || params.ReadFormat("s", acText) == 0) return false;
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    sOut = CRntString(acText);
    return true;
}

}  // namespace

int32_t CAnimationComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr) return CComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    const auto is = [pName](const char* szName) { return strcasecmp(pName, szName) == 0; };
    CRntString sText;
    if (is("SetInitialAction")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        m_sInitialAction = sText;
        return E_MESSAGE_HANDLED;
    }
    if (is("SetInitialDefaulLoop")) {
        if (!ReadText(params, sText)) return E_MESSAGE_FAILED;
        m_sInitialDefaultLoop = sText;
        return E_MESSAGE_HANDLED;
    }
    if (is("ControlsDisplacement") && message.m_uDirection == E_MESSAGE_SET) {
        params.Seek(0, 0);
        uint8_t u = 0;
        if (params.GetCursor() >= params.GetSize() || params.ReadFormat("b", &u) != 1) return E_MESSAGE_FAILED;
        m_bControlsDisplacement = u != 0;
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
