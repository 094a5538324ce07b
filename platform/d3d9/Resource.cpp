// Resource base.
#include "platform/d3d9/Resource.h"

#include "platform/d3d9/Device.h"

namespace d3d9 {

// Signs a resource on with its device at construction and off at destruction. Both calls pass the
// same m_bCounted, so the device's counts stay balanced.
IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* pDevice, D3DPOOL ePool, bool bCounted)
    : m_pDevice(pDevice), m_ePool(ePool), m_uId(pDevice->NextResourceId()), m_bCounted(bCounted) {
    m_pDevice->OnResourceCreated(this, m_bCounted);
}

IDirect3DResource9::~IDirect3DResource9() { m_pDevice->OnResourceDestroyed(this, m_bCounted); }

HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** ppDevice) {
    if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
    // The caller gets its own reference and must release it.
    m_pDevice->AddRef();
    *ppDevice = m_pDevice;
    return D3D_OK;
}

}  // namespace d3d9
