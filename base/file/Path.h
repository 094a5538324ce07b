// A file path: the name of a device and a file name on it, both interned ids.
// Written form "device:file"; an empty device name means the default device.
#pragma once

#include "base/global/StrId.h"

namespace base::global {
class CRntString;
}

namespace base::file {

class CPath {
public:
    // The default device and the empty file name.
    CPath() = default;
    // Parses "device:file", "file" or ":file".
    explicit CPath(const char* pText);
    // Parses the string's text as the characters form does.
    explicit CPath(const base::global::CRntString& text);
    // A path of the two ids.
    CPath(const base::global::CStrId& device, const base::global::CStrId& file);

    // Splits a text at its first colon into device and file ("\" read as "/"); a text
    // without a colon, or starting with one, names the default device.
    void Parse(const base::global::CStrId& text);
    // "device:file", or ":file" for the default device.
    base::global::CStrId GetFullName() const;
    // The folder part of a file name, up to and including its last "/"; the empty id without one.
    static void GetFolder(const base::global::CStrId& file, base::global::CStrId& folder);

    // The device name (empty for the default device).
    const base::global::CStrId& GetDevice() const { return m_device; }
    // The file name on the device.
    const base::global::CStrId& GetFile() const { return m_file; }

private:
    // Parse over plain characters.
    void ParseText(const char* pText);

    // Destroyed in reverse order: the file id is released before the device id.
    base::global::CStrId m_device;
    base::global::CStrId m_file;
};

}  // namespace base::file
