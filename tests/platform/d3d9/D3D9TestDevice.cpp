// The shared test device.
#include "tests/platform/d3d9/D3D9TestDevice.h"

#include "platform/d3d9/TestControls.h"
#include "platform/win32/Window.h"

namespace d3d9::testing {

namespace {

// Makes a window and a Direct3D 9 device on the first call to Get and hands the same device to
// later callers until Release takes it down. The statics below hold that state, together with the
// vertex declaration DrawQuad uses. MakeTarget, DrawQuad and Read use the device without a null
// check, so Get has to succeed first. Release sets the pointers back to null, which lets a later
// Get build a new set.
IDirect3D9* s_pD3D = nullptr;
IDirect3DDevice9* s_pDevice = nullptr;
IDirect3DVertexDeclaration9* s_pDecl = nullptr;
win32::HWND s_hWindow = nullptr;

win32::LRESULT TestWindowProc(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM) { return 0; }

}  // namespace

IDirect3DDevice9* CTestDevice::Get(UINT uWidth, UINT uHeight) {
    // The size counts just for the call that makes the device; once one exists, a caller asking
    // for another size still gets the existing device.
    if (s_pDevice != nullptr) return s_pDevice;
    win32::WNDCLASSW windowClass;
    windowClass.lpfnWndProc = &TestWindowProc;
    windowClass.lpszClassName = L"D3D9Test";
    win32::RegisterClassW(&windowClass);
    s_hWindow = win32::CreateWindowExW(0, L"D3D9Test", L"Test", 0, 0, 0, static_cast<int>(uWidth),
                                       static_cast<int>(uHeight), nullptr, nullptr, nullptr, nullptr);
    s_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = uWidth;
    params.BackBufferHeight = uHeight;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.hDeviceWindow = s_hWindow;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (s_pD3D == nullptr || FAILED(s_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, s_hWindow, 0x54, &params, &s_pDevice))) {
        s_pDevice = nullptr;
        return nullptr;
    }
    // DrawQuad sets a declaration and vertices but no program, so the binder has to be in place
    // before the first quad.
    s_pDevice->SetProgramBinder(test::GetTestProgram());
    // The offsets follow SVertex: four position floats fill bytes 0 to 15, the colour 16 to 19,
    // and the texture coordinate starts at 20, for a stride of 28.
    const D3DVERTEXELEMENT9 aElements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    s_pDevice->CreateVertexDeclaration(aElements, &s_pDecl);
    return s_pDevice;
}

void CTestDevice::Release() {
    // The declaration goes before its device, the device before the object that made it, and the
    // window last because the device was created on it.
    if (s_pDecl != nullptr) s_pDecl->Release();
    if (s_pDevice != nullptr) s_pDevice->Release();
    if (s_pD3D != nullptr) s_pD3D->Release();
    if (s_hWindow != nullptr) win32::DestroyWindow(s_hWindow);
    win32::UnregisterClassW(L"D3D9Test", nullptr);
    s_pDecl = nullptr;
    s_pDevice = nullptr;
    s_pD3D = nullptr;
    s_hWindow = nullptr;
}

win32::HWND CTestDevice::GetWindow() { return s_hWindow; }

// On success the caller owns two references, the texture and the returned surface, and releases
// both. The texture is in the default pool, so one left alive makes a later Reset fail.
IDirect3DSurface9* CTestDevice::MakeTarget(UINT uWidth, UINT uHeight, IDirect3DTexture9** ppTexture,
                                           D3DFORMAT eFormat) {
    *ppTexture = nullptr;
    if (FAILED(s_pDevice->CreateTexture(uWidth, uHeight, 1, D3DUSAGE_RENDERTARGET, eFormat, D3DPOOL_DEFAULT, ppTexture,
                                        nullptr)))
        return nullptr;
    IDirect3DSurface9* pSurface = nullptr;
    (*ppTexture)->GetSurfaceLevel(0, &pSurface);
    return pSurface;
}

HRESULT CTestDevice::DrawQuad(float fLeft, float fTop, float fRight, float fBottom, float fZ, D3DCOLOR color,
                              UINT uTargetWidth, UINT uTargetHeight) {
    // Pixel coordinates to clip space; the program adds Direct3D's half-pixel offset.
    auto X = [&](float fX) { return fX / static_cast<float>(uTargetWidth) * 2.0f - 1.0f; };
    // Y is flipped, as clip space points up and pixel rows go down. With a height of 8, -0.5 gives
    // 1.125 and 7.5 gives -0.875; the half-pixel offset of 0.125 then brings them to 1 and -1.
    auto Y = [&](float fY) { return 1.0f - fY / static_cast<float>(uTargetHeight) * 2.0f; };
    // Clockwise on screen, as Direct3D's default cull mode keeps.
    const SVertex aQuad[4] = {
        {X(fLeft), Y(fTop), fZ, 1.0f, color, 0.0f, 0.0f},
        {X(fRight), Y(fTop), fZ, 1.0f, color, 1.0f, 0.0f},
        {X(fLeft), Y(fBottom), fZ, 1.0f, color, 0.0f, 1.0f},
        {X(fRight), Y(fBottom), fZ, 1.0f, color, 1.0f, 1.0f},
    };
    s_pDevice->SetVertexDeclaration(s_pDecl);
    return s_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, aQuad, sizeof(SVertex));
}

std::vector<uint8_t> CTestDevice::Read(IDirect3DSurface9* pSurface) {
    std::vector<uint8_t> rgba;
    test::ReadTarget(s_pDevice, pSurface, rgba);
    return rgba;
}

}  // namespace d3d9::testing
