// A view of one package entry.
#include "base/packages/PackedFileBuffer.h"

#include "base/packages/PackManagerDevice.h"

namespace base::packages {

CPackedFileBuffer::~CPackedFileBuffer() {
    if (m_pData != nullptr) Release();
}

void CPackedFileBuffer::Release() {
    if (m_pPack == nullptr || m_pOwner == nullptr) return;
    // The owner takes its lock itself.
    m_pOwner->CloseView(m_pPack, m_uSerial, this);
    m_pPack = nullptr;
    m_pData = nullptr;
    m_uSize = 0;
}

}  // namespace base::packages
