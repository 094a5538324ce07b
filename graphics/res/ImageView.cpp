// Checked reads of render-file images.
#include "graphics/res/ImageView.h"

namespace qvapi::res {

// Hands out text only after finding its NUL before the image ends, so callers can read it without
// a length.
const char* CImageView::Text(uint32_t uOffset) const {
    if (uOffset == 0) return "";
    if (!Contains(uOffset, 1)) return nullptr;
    const void* pEnd = std::memchr(m_pData + uOffset, 0, m_uSize - uOffset);
    return pEnd != nullptr ? reinterpret_cast<const char*>(m_pData + uOffset) : nullptr;
}

}  // namespace qvapi::res
