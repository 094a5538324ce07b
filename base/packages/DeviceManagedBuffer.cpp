// Buffers that hand their release back to the device keeping the bytes.
#include "base/packages/DeviceManagedBuffer.h"

namespace base::packages {

CDeviceManagedBuffer::~CDeviceManagedBuffer() {
    // An empty file's bytes are never valid; its copy must still be dropped.
    if (m_pWrapped != nullptr) Release();
}

void CDeviceManagedBuffer::Release() {
    if (m_pWrapped == nullptr) return;  // released once only
    m_pWrapped = nullptr;
    if (m_pDevice != nullptr) m_pDevice->ReleaseFile(m_file, false);
}

}  // namespace base::packages
