// The render frame's flip.
#include "graphics/core/RenderFrame.h"

namespace qvapi::core {

void CRenderFrame::Flip() {
    // A zero pack closes the current array; a full array has no room for one.
    Push();
    m_uClosedIndex = m_uIndex;
    CSwapItemStack::Flip();
    GetByteStack().Flip();
    GetRenderElementStack().Flip();
    Push();  // the new array opens with one zero pack
    m_bOpened = 1;
}

bool CRenderFrame::AddCommand(const SRenderCommand* pCommand) {
    if (m_uCommandCount >= kMaxCommands) return false;
    m_apCommands[m_uCommandCount++] = pCommand;
    return true;
}

}  // namespace qvapi::core
