// A vertex buffer: a memory copy that Lock hands out, sent to an OpenGL
// buffer at Unlock.
#pragma once

#include <vector>

#include "platform/d3d9/Resource.h"

namespace d3d9 {

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    IDirect3DVertexBuffer9(IDirect3DDevice9* pDevice, UINT uLength, DWORD dwUsage, D3DPOOL ePool);

    // Gives a pointer to bytes from the offset on (size 0: to the end).
    HRESULT Lock(UINT uOffset, UINT uSize, void** ppData, DWORD dwFlags);
    // Sends the locked bytes to the device.
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc);

    uint32_t GetGlBuffer() const { return m_uBuffer; }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    ~IDirect3DVertexBuffer9() override;

    std::vector<uint8_t> m_bytes;
    DWORD m_dwUsage;
    uint32_t m_uBuffer = 0;
    bool m_bLocked = false;
    UINT m_uLockOffset = 0;
    UINT m_uLockSize = 0;
};

}  // namespace d3d9
