// Light sets written by the render-file writer and held as render resources
// outside the resource manager.
#pragma once

#include <cstring>
#include <vector>

#include "base/file/AutoManagedBuffer.h"
#include "base/mem/Memory.h"
#include "graphics/res/RenderRes.h"
#include "tools/render/LightSetWriter.h"

namespace lighttest {

// A render resource over a copy of the bytes; deleted with the holder.
class CHeldRes {
public:
    explicit CHeldRes(const std::vector<uint8_t>& bytes) {
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(bytes.size()), nullptr, 128u, base::mem::E_ALLOC_GRX);
        if (!bytes.empty()) std::memcpy(pBuffer->GetData(), bytes.data(), bytes.size());
        m_pRes = static_cast<qvapi::res::CRenderRes*>(
            qvapi::res::CRenderRes::Create(pBuffer, base::global::CStrId("lights"), base::mem::E_ALLOC_GRX));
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

// A curve of format 0 through (time, value) pairs (zero slopes: eased between keys).
inline tools::render::SCurveSource Curve(std::vector<std::pair<float, float>> keys) {
    tools::render::SCurveSource curve;
    curve.uFormat = 0;
    curve.fValueBefore = keys.empty() ? 0.0f : keys.front().second;
    for (const auto& [fTime, fValue] : keys) curve.keys.push_back({fTime, fValue, 0.0f, 0.0f});
    return curve;
}

inline std::vector<uint8_t> WriteLights(const std::vector<tools::render::SLightSource>& lights) {
    tools::render::SLightSetSource source;
    source.lights = lights;
    return tools::render::WriteLightSet(source);
}

}  // namespace lighttest
