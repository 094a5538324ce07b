// Helpers of the character-class tests: class files written by the class
// writer from source text, a scratch folder mounted as the default read
// device, and a component class that records the messages it gets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"

class CCharClass;

namespace charclass_test {

// The class file made from the source text (the test fails on a bad source).
std::vector<uint8_t> ClassBytes(const std::string& source);
// A class read from the bytes with CCharClass::Load (not registered); null when the load fails.
CCharClass* LoadBytes(const std::vector<uint8_t>& bytes);
// LoadBytes of ClassBytes.
CCharClass* LoadSource(const std::string& source);

// A scratch folder named after the running case, mounted as "rom" and made the
// default read device; removed again when the object goes.
class CScratchFiles {
public:
    CScratchFiles();
    ~CScratchFiles();
    // Writes a file into the folder (folders made as needed).
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Writes the class file of the source.
    void PutClass(const std::string& name, const std::string& source) const { Put(name, ClassBytes(source)); }
    // Removes a file.
    void Remove(const std::string& name) const;
    // Mounts the folder under another device name too.
    void MountAs(const char* szDevice) const;

private:
    std::filesystem::path m_dir;
};

}  // namespace charclass_test

// Records "<entity>:<key>:<message>" of every message, and its enable switches.
class CProbeComponent : public CComponent {
    DECLARE_TYPE(CProbeComponent, CComponent)
public:
    int32_t OnMessage(SComponentMessage& message) override;
    bool Initialize() override;
    void Reset() override;
    void ApplyDefaults() override;
    // Switches the component off by hand (EnabledManually).
    void SwitchOffByHand();

    static std::vector<std::string> s_Log;
};
