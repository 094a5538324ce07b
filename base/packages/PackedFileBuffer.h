// CPackedFileBuffer: a view of one package entry, handed out by the package
// device instead of a copy; it is its own record among the package's open
// entries. Releasing it (or destroying it unreleased) closes the entry in the
// package that opened it, under the device's lock.
#pragma once

#include <cstdint>

#include "base/file/IBuffer.h"
#include "base/global/StrId.h"
#include "base/packages/Pack.h"

namespace base::packages {

class CPackManagerDevice;

class CPackedFileBuffer : public base::file::IBuffer {
public:
    // A view of uSize bytes at pData inside the package; pShared: the package's
    // own id of the name, when it holds one (see CPack::SOpen).
    CPackedFileBuffer(CPackManagerDevice* pOwner, const base::global::CStrId& name, const base::global::CStrId* pShared,
                      CPack* pPack, uint64_t uSerial, void* pData, uint32_t uSize)
        : m_pOwner(pOwner), m_pPack(pPack), m_uSerial(uSerial), m_pData(pData), m_uSize(uSize) {
        if (pShared != nullptr) m_open.pShared = pShared;
        else m_open.name = name;
    }
    // Closes the entry when not released before.
    ~CPackedFileBuffer() override;

    // Whether the view still points into its package.
    bool IsValid() const override { return m_pData != nullptr; }
    // Closes the entry; the view holds nothing afterwards.
    void Release() override;
    // Always 3.
    uint32_t GetFlags() const override { return 3; }
    // The entry's bytes, read-only.
    const void* GetData() const override { return m_pData; }
    // The entry's size.
    uint32_t GetSize() const override { return m_uSize; }
    // The entry's bytes.
    void* GetData() override { return m_pData; }
    // No effect.
    void Hint(uint32_t) override {}

    // The package the view lies in.
    CPack* GetPack() const { return m_pPack; }
    // The entry's name as asked for, until the view is released.
    const base::global::CStrId& GetName() const { return m_open.Name(); }
    // Its record among its package's open entries (the package's, under the device's lock).
    CPack::SOpen& GetOpenRecord() { return m_open; }

private:
    CPackManagerDevice* m_pOwner;
    CPack::SOpen m_open;
    CPack* m_pPack;
    uint64_t m_uSerial;
    void* m_pData;
    uint32_t m_uSize;
};

}  // namespace base::packages
