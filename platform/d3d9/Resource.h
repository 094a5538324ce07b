// Base of every resource a device makes: knows its device, pool and a number
// that the call recorder prints ("#3"). The device counts its live resources
// (it stays until the last one is gone) and its default-pool ones, which must
// all be gone before a Reset.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/Unknown.h"

namespace d3d9 {

class IDirect3DDevice9;

class IDirect3DResource9 : public IUnknownObject {
public:
    // The device that made the resource (a reference is added).
    HRESULT GetDevice(IDirect3DDevice9** ppDevice);
    D3DPOOL GetPool() const { return m_ePool; }
    // The recorder's number of the resource.
    uint32_t GetId() const { return m_uId; }

protected:
    IDirect3DResource9(IDirect3DDevice9* pDevice, D3DPOOL ePool, bool bCounted);
    ~IDirect3DResource9() override;

    IDirect3DDevice9* m_pDevice;
    D3DPOOL m_ePool;
    uint32_t m_uId;
    bool m_bCounted;
};

}  // namespace d3d9
