/*
 * Writes the device's back buffer to a PNG file through libpng, on either of two triggers that
 * OnFrame checks: a frame number fixed at construction, or a file name left by CaptureNextFrame.
 * That name is a single string shared by all instances, so the first OnFrame after the request
 * takes it. Both triggers lead to WriteBackBuffer, which reads the surface into RGBA bytes, checks
 * their number and passes them to WritePng. OnFrame counts its own calls, so it has to be called
 * once for each presented frame.
 */
#include "engine/render/facade/FrameCapture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/log/Log.h"
#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Surface.h"

namespace engine::render::facade {

namespace {

// A whole number from 1 up, or 0.
uint32_t ParseFrame(const char* szText) {
    if (szText == nullptr || *szText == '\0') return 0;
    uint64_t u = 0;
    for (const char* p = szText; *p != '\0'; ++p) {
        // One character that is not a digit rejects the whole text, so "12a", "+5" and " 7" all
        // give 0.
        if (*p < '0' || *p > '9') return 0;
        u = u * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so u is at most 4294967295 before the next multiplication and
        // the 64-bit value cannot overflow.
        if (u > 0xFFFFFFFFu) return 0;
    }
    return static_cast<uint32_t>(u);
}

bool WritePng(const char* szFile, uint32_t uWidth, uint32_t uHeight, const std::vector<uint8_t>& rgba) {
    FILE* pFile = std::fopen(szFile, "wb");
    if (pFile == nullptr) return false;  // the caller reports it
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = pPng != nullptr ? png_create_info_struct(pPng) : nullptr;
    // libpng reports an error by jumping back to this setjmp with a value other than 0, so a
    // failure in any call below ends in this cleanup. The test of pInfo comes first, which keeps a
    // null pPng away from png_jmpbuf. A failed write can leave a partial file behind.
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        std::fclose(pFile);
        return false;
    }
    png_init_io(pPng, pFile);
    png_set_IHDR(pPng, pInfo, uWidth, uHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    for (uint32_t y = 0; y < uHeight; ++y) {
        // Rows are packed without padding at 4 bytes a pixel: at width 100, row 2 starts at byte
        // 800. The cast comes first so that the product is not cut to 32 bits.
        png_write_row(pPng, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * uWidth * 4]));
    }
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    return std::fclose(pFile) == 0;
}

// The file of the frame asked for by CaptureNextFrame; empty: none.
std::string s_sPendingFile;

}  // namespace

// Null or an empty name withdraws a request that is still waiting.
void CFrameCapture::CaptureNextFrame(const char* szFile) { s_sPendingFile = szFile != nullptr ? szFile : ""; }

bool CFrameCapture::IsFramePending() { return !s_sPendingFile.empty(); }

CFrameCapture::CFrameCapture() {
    m_uChosen = ParseFrame(std::getenv(kFrameVariable));
    const char* szFile = std::getenv(kFileVariable);
    // A path longer than 511 characters is cut to fit the array.
    std::snprintf(m_szFile, sizeof(m_szFile), "%s", szFile != nullptr && *szFile != '\0' ? szFile : kDefaultFile);
}

CFrameCapture::CFrameCapture(uint32_t uFrame, const char* szFile) : m_uChosen(uFrame) {
    std::snprintf(m_szFile, sizeof(m_szFile), "%s", szFile != nullptr && *szFile != '\0' ? szFile : kDefaultFile);
}

bool CFrameCapture::OnFrame() {
    // Stops at the top instead of wrapping to 0, so a low chosen number is not met a second time.
    if (m_uFrames < 0xFFFFFFFFu) ++m_uFrames;
    bool bWritten = false;
    if (!s_sPendingFile.empty()) {
        const std::string sFile = s_sPendingFile;
        // Cleared before the write, so a failed capture is not tried again on each later frame.
        s_sPendingFile.clear();
        bWritten = WriteBackBuffer(sFile.c_str());
    }
    if (m_uChosen == 0 || m_uFrames != m_uChosen) return bWritten;
    // The write stands first in the expression: the other way round, a successful requested
    // capture would skip the chosen frame's file.
    return WriteBackBuffer(m_szFile) || bWritten;
}

bool CFrameCapture::WriteBackBuffer(const char* szFile) {
    d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    if (pDevice == nullptr || szFile == nullptr) {
        LOG_ERROR("render", "no frame to capture into \"%s\": no device", szFile != nullptr ? szFile : "");
        return false;
    }
    d3d9::IDirect3DSurface9* pBack = nullptr;
    if (pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) != d3d9::D3D_OK || pBack == nullptr) {
        LOG_ERROR("render", "no back buffer to capture into \"%s\"", szFile);
        return false;
    }
    d3d9::D3DSURFACE_DESC desc;
    pBack->GetDesc(&desc);
    std::vector<uint8_t> rgba;
    const bool bRead = pDevice->ReadSurfaceRgba8(pBack, rgba);
    // GetBackBuffer handed out a reference. It goes back here, before the checks, so that no
    // return below keeps the surface.
    pBack->Release();
    // WritePng indexes by width and height alone, so a shorter buffer would be read past its end.
    // The empty test catches a surface of size 0, which passes the size comparison.
    if (!bRead || rgba.size() != static_cast<size_t>(desc.Width) * desc.Height * 4 || rgba.empty()) {
        LOG_ERROR("render", "the back buffer could not be read for \"%s\"", szFile);
        return false;
    }
    if (!WritePng(szFile, desc.Width, desc.Height, rgba)) {
        LOG_ERROR("render", "the frame capture \"%s\" could not be written", szFile);
        return false;
    }
    LOG_INFO("render", "frame captured into \"%s\"", szFile);
    return true;
}

}  // namespace engine::render::facade
