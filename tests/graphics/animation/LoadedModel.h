// A model file written by the render tool's own writer and loaded in place,
// without a render resource or a device (a model without buffers or
// materials needs neither).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/d3d9/Buffers.h"
#include "graphics/models/ModelResource.h"
#include "tools/render/ModelSource.h"

namespace animtest {

class CLoadedModel {
public:
    explicit CLoadedModel(const std::string& text) {
        tools::render::SModelSource source;
        std::string error;
        EXPECT_TRUE(tools::render::ParseModelSource(text, source, error)) << error;
        EXPECT_TRUE(tools::render::WriteModel(source, m_bytes, error, &m_offsets)) << error;
        m_record.data = qvapi::res::CImageView(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
        EXPECT_TRUE(qvapi::res::LoadModelResource(&m_record));
    }
    ~CLoadedModel() {
        qvapi::res::UnloadModelResource(&m_record);
        qvapi::windx9::DrainReleaseQueues();
    }
    CLoadedModel(const CLoadedModel&) = delete;
    CLoadedModel& operator=(const CLoadedModel&) = delete;

    const qvapi::res::CModelResource& Get() const { return m_record; }
    const tools::render::SModelOffsets& Offsets() const { return m_offsets; }

private:
    std::vector<uint8_t> m_bytes;
    tools::render::SModelOffsets m_offsets;
    qvapi::res::CModelResource m_record;
};

}  // namespace animtest
