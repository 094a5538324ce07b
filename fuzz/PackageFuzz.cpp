// A package mounted by the package device from a device that serves the input
// as "fuzz.pkg": its entries read as views, released before and after the
// package is forced out.
#include <cstdint>

#include "base/file/IBuffer.h"
#include "base/file/IDevice.h"
#include "base/mem/Memory.h"
#include "base/packages/PackManagerDevice.h"
#include "fuzz/FuzzNames.h"
#include "fuzz/FuzzSupport.h"

using base::file::IBuffer;
using base::global::CStrId;

namespace {

// Serves one file of the input's bytes.
class CInputDevice : public base::file::IDevice {
public:
    // Only the pointer is kept, so the input bytes must outlive the device.
    CInputDevice(const uint8_t* pData, size_t size)
        : m_name("input"), m_file("fuzz.pkg"), m_pData(pData), m_uSize(size) {}
    const CStrId& GetName() const override { return m_name; }
    bool Mount() override { return true; }
    void Unmount() override {}
    bool IsMounted() const override { return true; }
    int32_t GetInfo(const CStrId& file, base::file::SFileInfo& info, uint32_t) override {
        info.m_bExists = file == m_file;
        info.m_uSize = static_cast<uint32_t>(m_uSize);
        return info.m_bExists ? base::file::E_DEVICE_OK : base::file::E_DEVICE_NOT_FOUND;
    }
    // Each read gives the caller a new buffer with its own copy of the input. The target and the
    // name are checked before anything is allocated, and *ppOut is written only on success.
    int32_t ReadFile(const CStrId& file, IBuffer** ppOut, bool, base::mem::IAllocator* pAllocator, uint32_t uAlignment,
                     uint32_t uTag) override {
        if (ppOut == nullptr) return base::file::E_DEVICE_UNSUPPORTED;
        if (!(file == m_file)) return base::file::E_DEVICE_NOT_FOUND;
        auto* pBuffer = base::mem::New<base::file::CAutoManagedBuffer>(
            base::mem::E_ALLOC_APP, static_cast<uint32_t>(m_uSize), pAllocator, uAlignment, uTag);
        if (pBuffer == nullptr) return base::file::E_DEVICE_READ_FAILED;
        if (m_uSize != 0 && pBuffer->IsValid()) std::memcpy(pBuffer->GetData(), m_pData, m_uSize);
        *ppOut = pBuffer;
        return base::file::E_DEVICE_OK;
    }
    int32_t ReleaseFile(const CStrId&, bool) override { return base::file::E_DEVICE_UNSUPPORTED; }
    void Dump() override {}

private:
    CStrId m_name;
    CStrId m_file;
    const uint8_t* m_pData;
    size_t m_uSize;
};

// Reads every byte of a view.
uint32_t Touch(const IBuffer* pBuffer) {
    // A null data pointer ends the loop at once and gives 0. Reading up to GetSize() makes a view
    // that reaches past its memory show up under a sanitizer.
    const uint8_t* p = static_cast<const uint8_t*>(pBuffer->GetData());
    uint32_t uSum = 0;
    for (uint32_t i = 0; p != nullptr && i < pBuffer->GetSize(); ++i) uSum += p[i];
    return uSum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    CInputDevice input(pData, size);
    // Declared after the input device it points to, so it is destroyed first.
    base::packages::CPackManagerDevice packs(CStrId("packs"), &input);
    packs.Mount();
    CStrId pack("fuzz.pkg");
    if (!packs.MountPack(pack)) return 0;
    // The second mount of the same package has its result ignored; the reads and unmounts below
    // must work after it either way.
    packs.MountPack(pack);

    // Two slots per name, one for each of the two reads in the loop, so uViews cannot run past the
    // end.
    IBuffer* apViews[2 * std::size(fuzz::kEntryNames)] = {};
    size_t uViews = 0;
    // Volatile, so that the compiler cannot drop the reads made by Touch.
    volatile uint32_t uSum = 0;
    for (const char* pszName : fuzz::kEntryNames) {
        CStrId file(pszName);
        base::file::SFileInfo info;
        int32_t iInfo = packs.GetInfo(file, info, base::file::E_FILEINFO_SIZE);
        IBuffer* pView = nullptr;
        int32_t iRead = packs.ReadFile(file, &pView, true, nullptr, 4, base::mem::E_ALLOC_APP);
        // A name the package does not hold is no error, but a failed read must leave the pointer
        // null.
        if (iRead != base::file::E_DEVICE_OK) {
            FUZZ_CHECK(pView == nullptr);
            continue;
        }
        // GetInfo ran before the read, and both must agree that the entry exists and on its size.
        FUZZ_CHECK(iInfo == base::file::E_DEVICE_OK && pView != nullptr);
        FUZZ_CHECK(pView->GetSize() == info.m_uSize);
        FUZZ_CHECK(pView->GetSize() == 0 || pView->GetData() != nullptr);
        uSum = uSum + Touch(pView);
        apViews[uViews++] = pView;
        // A second view of the same entry, kept open across the forced unmount.
        IBuffer* pAgain = nullptr;
        if (packs.ReadFile(file, &pAgain, true, nullptr, 4, base::mem::E_ALLOC_APP) == base::file::E_DEVICE_OK) {
            apViews[uViews++] = pAgain;
        }
    }
    // Half the views go back while the package is mounted, the others after it is forced out.
    for (size_t i = 0; i < uViews; i += 2) {
        // When every second read succeeds, even slots hold first views and odd slots second ones.
        // Three entries give six views: 0, 2 and 4 go now, while 1, 3 and 5 stay open, one per
        // entry.
        base::mem::Delete(apViews[i]);
        // The null marks the slot as released, so the last loop does not delete it again.
        apViews[i] = nullptr;
    }
    // The unforced unmount is tried first, while views may still be open; the forced one follows
    // whatever it returned.
    packs.UnmountPack(pack, false);
    packs.UnmountPack(pack, true);
    for (size_t i = 0; i < uViews; ++i) {
        if (apViews[i] != nullptr) base::mem::Delete(apViews[i]);
    }
    packs.UnmountAll(true);
    packs.Unmount();
    return 0;
}
