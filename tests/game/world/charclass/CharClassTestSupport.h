// Helpers of the character-class tests: class files written by the class
// writer from source text (tests/support/charclass), a scratch folder mounted as the default read
// device, and a component class that records the messages it gets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/files/ScratchFiles.h"

class CCharClass;

namespace charclass_test {

using test_support::ClassBytes;
inline CCharClass* LoadBytes(const std::vector<uint8_t>& bytes) { return test_support::LoadClassBytes(bytes); }
inline CCharClass* LoadSource(const std::string& source) { return test_support::LoadClassSource(source); }

// The scratch folder of the running case (mounted as "rom", the default read device),
// which also writes class files from their source.
class CScratchFiles : public test_support::CScratchFiles {
public:
    using test_support::CScratchFiles::Put;
    // Writes the class file of the source.
    void PutClass(const std::string& name, const std::string& source) const { Put(name, ClassBytes(source)); }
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
    void SetVisible(bool bVisible) override { m_bShown = bVisible; }
    void OnReturnToPool() override { ++m_iReturnsToPool; }
    // Switches the component off by hand (EnabledManually).
    void SwitchOffByHand();

    // Whether it was last shown, and how often it heard of a return to its pool.
    bool m_bShown = true;
    int32_t m_iReturnsToPool = 0;

    static std::vector<std::string> s_Log;
};
