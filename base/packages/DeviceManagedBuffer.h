// CDeviceManagedBuffer: a buffer that wraps bytes a device keeps and tells the
// device when it is released, so the device can drop its copy.
#pragma once

#include <cstdint>

#include "base/file/IBuffer.h"
#include "base/file/IDevice.h"
#include "base/global/StrId.h"

namespace base::packages {

class CDeviceManagedBuffer : public base::file::IBuffer {
public:
    // Wraps pWrapped (not owned), which pDevice keeps for the file.
    CDeviceManagedBuffer(base::file::IDevice* pDevice, const base::global::CStrId& file, base::file::IBuffer* pWrapped)
        : m_pDevice(pDevice), m_file(file), m_pWrapped(pWrapped) {}
    // Tells the device when not released before.
    ~CDeviceManagedBuffer() override;

    // Whether the wrapped bytes are still there.
    bool IsValid() const override { return m_pWrapped != nullptr && m_pWrapped->IsValid(); }
    // Tells the device and forgets the wrapped bytes.
    void Release() override;
    // The wrapped buffer's flags (3 when released).
    uint32_t GetFlags() const override { return m_pWrapped != nullptr ? m_pWrapped->GetFlags() : 3; }
    // The wrapped bytes, read-only; null when released.
    const void* GetData() const override { return m_pWrapped != nullptr ? m_pWrapped->GetData() : nullptr; }
    // The wrapped size; 0 when released.
    uint32_t GetSize() const override { return m_pWrapped != nullptr ? m_pWrapped->GetSize() : 0; }
    // The wrapped bytes; null when released.
    void* GetData() override { return m_pWrapped != nullptr ? m_pWrapped->GetData() : nullptr; }
    // Passed to the wrapped buffer.
    void Hint(uint32_t uValue) override {
        if (m_pWrapped != nullptr) m_pWrapped->Hint(uValue);
    }

    // The file's name as requested.
    const base::global::CStrId& GetFile() const { return m_file; }

protected:
    base::file::IDevice* m_pDevice;
    base::global::CStrId m_file;
    base::file::IBuffer* m_pWrapped;
};

}  // namespace base::packages
