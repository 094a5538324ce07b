// CRenderFrame: the double-buffered per-frame store of render packs, flipped
// together with the process-wide render-element stack and byte stack. Large
// (about 5 MiB): the render system allocates it once.
#pragma once

#include <cstdint>

#include "graphics/core/RenderCommands.h"
#include "graphics/core/RenderStacks.h"
#include "graphics/core/SwapItemStack.h"

namespace qvapi::core {

class CRenderFrame : public CSwapItemStack<CRenderPack, 65535, 2> {
public:
    static constexpr uint32_t kMaxCommands = 131072;

    CRenderFrame() = default;

    // Ends the frame being recorded (a zero pack closes it) and opens the
    // next with one zero pack; flips the element and byte stacks too.
    void Flip();

    // The array closed by the last flip.
    uint32_t GetClosedIndex() const { return m_uClosedIndex; }
    // True once a frame has been opened.
    bool IsOpened() const { return m_bOpened != 0; }
    // Appends a command to the frame's list; false when the list is full.
    bool AddCommand(const SRenderCommand* pCommand);
    uint32_t GetCommandCount() const { return m_uCommandCount; }
    void SetCommandCount(uint32_t uCount) { m_uCommandCount = uCount < kMaxCommands ? uCount : kMaxCommands; }
    const SRenderCommand* const* GetCommands() const { return m_apCommands; }

private:
    uint32_t m_uClosedIndex = 0;
    const SRenderCommand* m_apCommands[kMaxCommands] = {};
    uint32_t m_uCommandCount = 0;
    uint8_t m_bOpened = 0;
};

}  // namespace qvapi::core
