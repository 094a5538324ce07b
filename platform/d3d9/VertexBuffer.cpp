// Vertex buffers.
#include "platform/d3d9/VertexBuffer.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"

namespace d3d9 {

// Pairs a byte array in memory with an OpenGL buffer of the same size. Lock checks the range,
// remembers it and returns a pointer into the array; Unlock copies just that range to OpenGL under
// the device lock. One lock can be open at a time. Without a context the buffer name stays 0, and
// locking still works on the array alone.
IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* pDevice, UINT uLength, DWORD dwUsage, D3DPOOL ePool)
    : IDirect3DResource9(pDevice, ePool, ePool == D3DPOOL_DEFAULT), m_bytes(uLength, 0), m_dwUsage(dwUsage) {
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_pDevice->BindContext() == nullptr) return;
    glGenBuffers(1, &m_uBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uLength), m_bytes.data(),
                 (dwUsage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() {
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_uBuffer != 0 && m_pDevice->BindContext() != nullptr) glDeleteBuffers(1, &m_uBuffer);
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT uOffset, UINT uSize, void** ppData, DWORD) {
    if (ppData == nullptr || m_bLocked || uOffset > m_bytes.size()) return D3DERR_INVALIDCALL;
    // The offset was checked against the size above, so the subtraction cannot wrap. In a 100-byte
    // buffer, offset 40 with size 0 locks 60 bytes, and size 61 is refused. Offset 100 with size 0
    // gives an empty lock, for which Unlock uploads nothing.
    if (uSize == 0) uSize = static_cast<UINT>(m_bytes.size()) - uOffset;
    if (uSize > m_bytes.size() - uOffset) return D3DERR_INVALIDCALL;
    m_bLocked = true;
    m_uLockOffset = uOffset;
    m_uLockSize = uSize;
    *ppData = m_bytes.data() + uOffset;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock() {
    if (!m_bLocked) return D3DERR_INVALIDCALL;
    // The lock ends before the upload is attempted, so a missing context does not leave the buffer
    // locked.
    m_bLocked = false;
    std::lock_guard<std::recursive_mutex> guard(m_pDevice->GetLock());
    if (m_uBuffer == 0 || m_uLockSize == 0 || m_pDevice->BindContext() == nullptr) return D3D_OK;
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, m_uLockOffset, m_uLockSize, m_bytes.data() + m_uLockOffset);
    glFlush();
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = D3DVERTEXBUFFER_DESC();
    pDesc->Usage = m_dwUsage;
    pDesc->Pool = m_ePool;
    pDesc->Size = static_cast<UINT>(m_bytes.size());
    return D3D_OK;
}

}  // namespace d3d9
