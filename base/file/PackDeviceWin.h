// The pack device: serves the entries of one pack file on disk, found by the
// CRC-32 of their names through the pack table read at mount. Every operation,
// the sound system's stream operations included, runs under the device's own
// recursive lock, since a seek and the read after it share one file handle.
// Mount refuses a pack whose table or entries do not fit the file, so every
// read stays inside the pack file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "base/file/IDevice.h"
#include "base/file/PackToc.h"
#include "base/global/StrId.h"

namespace base::file {

class CPackDeviceWin : public IDevice {
public:
    // An open stream of one entry (for the sound system).
    struct SStream {
        CPackToc::SEntry m_entry;  // a copy: the handle never points into a table that may be rebuilt
        uint32_t m_uPosition;      // read position inside the entry
    };

    // Stream read results.
    enum EStreamResult : int32_t { E_STREAM_OK = 0, E_STREAM_BAD_HANDLE = 4, E_STREAM_END = 5 };

    // A device of the name over the pack file at the path; unmounted.
    CPackDeviceWin(const base::global::CStrId& name, const base::global::CStrId& path);
    // Frees the table; the file manager unmounts the device first.
    ~CPackDeviceWin() override;

    // The name.
    const base::global::CStrId& GetName() const override { return m_name; }
    // Opens the pack file and reads its table; whether the device is mounted.
    bool Mount() override;
    // Clears the table and closes the file.
    void Unmount() override;
    // Whether the file is open and its table loaded.
    bool IsMounted() const override;
    // Whether the entry is there (0) or not (1), with its size when bit 1 is wanted.
    int32_t GetInfo(const base::global::CStrId& file, SFileInfo& info, uint32_t uWanted) override;
    // Reads one entry into a new buffer (the binary flag is ignored).
    int32_t ReadFile(const base::global::CStrId& file, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                     uint32_t uAlignment, uint32_t uTag) override;
    // Not supported; 2.
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override;
    // Logs the name and the path.
    void Dump() override;

    // Opens a stream over an entry; null when the entry is not there.
    SStream* OpenStream(const base::global::CStrId& file);
    // Reads uLength bytes at the stream's position (not clipped to the entry): 0, 4
    // without a handle or an open file, 5 when fewer bytes arrive (position and count unchanged).
    int32_t ReadStream(SStream* pStream, uint32_t uLength, void* pDestination, uint32_t* puRead);
    // Moves the stream's position, held to the entry's size.
    void SeekStream(SStream* pStream, uint32_t uPosition);
    // Frees a stream.
    void CloseStream(SStream* pStream);

    // The pack file's path as registered.
    const base::global::CStrId& GetPath() const { return m_path; }

private:
    // Closes the pack file, when open.
    void CloseFile();

    base::global::CStrId m_name;
    base::global::CStrId m_path;
    FILE* m_pFile;
    uint32_t m_uFileSize;
    CPackToc m_toc;
    mutable std::recursive_mutex m_lock;
};

}  // namespace base::file
