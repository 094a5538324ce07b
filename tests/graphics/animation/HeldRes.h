// Render resources of the animation and camera tests: files written by the
// render tool's own writers, held outside the resource manager.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "graphics/res/RenderRes.h"
#include "tools/render/RenderSource.h"

namespace animtest {

// A render resource over a copy of the bytes; unloaded and deleted with the holder.
class CHeldRes {
public:
    explicit CHeldRes(const std::vector<uint8_t>& bytes, const char* szName = "RoomA/take.bin") {
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_GRX);
        if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        m_pRes = static_cast<qvapi::res::CRenderRes*>(
            qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId(szName), base::mem::E_ALLOC_GRX));
    }
    ~CHeldRes() {
        while (m_pRes->GetRefCount() > 0) m_pRes->Unload();
        base::mem::Delete(m_pRes);
    }
    CHeldRes(const CHeldRes&) = delete;
    CHeldRes& operator=(const CHeldRes&) = delete;

    qvapi::res::CRenderRes* Get() const { return m_pRes; }
    qvapi::res::CRenderRes* operator->() const { return m_pRes; }

private:
    qvapi::res::CRenderRes* m_pRes = nullptr;
};

// The file of a readable render source (the test fails on a bad source).
inline std::vector<uint8_t> BuildFile(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::render::BuildRenderFile(text, bytes, error)) << error;
    return bytes;
}

}  // namespace animtest
