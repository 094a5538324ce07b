// A byte buffer (data, size) handed out by whole-file reads and owned by the
// caller, who destroys it with base::mem::Delete.
#pragma once

#include <cstdint>

namespace base::file {

class IBuffer {
public:
    // A buffer base with nothing in it.
    IBuffer() = default;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;
    // Frees the data (if still held) and the buffer's own state.
    virtual ~IBuffer() = default;

    // Whether the buffer holds data.
    virtual bool IsValid() const = 0;
    // Frees the data now; afterwards no data and size 0.
    virtual void Release() = 0;
    // The buffer's flag set; every buffer kind answers 3.
    virtual uint32_t GetFlags() const = 0;
    // The data, read-only.
    virtual const void* GetData() const = 0;
    // The number of bytes of data.
    virtual uint32_t GetSize() const = 0;
    // The data, writable.
    virtual void* GetData() = 0;
    // A usage hint; wrappers pass it on to the buffer they wrap.
    virtual void Hint(uint32_t uValue) = 0;
};

}  // namespace base::file
