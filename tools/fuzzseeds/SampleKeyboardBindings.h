// A small keyboard-binding table shaped like the input side's: the settings
// seeds and the settings fuzz target read and write "s_config.ini" through it.
#pragma once

#include <cstdint>

#include "services/settings/IKeyboardBindings.h"

namespace tools::fuzzseeds {

class CSampleKeyboardBindings : public IKeyboardBindings {
public:
    int GetButtonEntryCount() const override { return 4; }
    const char* GetButtonEntryName(int i) const override {
        static const char* const kNames[] = {"cross", "circle", "r1", "start"};
        return kNames[i];
    }
    int GetButtonEntryIndex(int i) const override { return i == 3 ? kNumButtons - 1 : i; }
    int GetKeyEntryCount() const override { return 4; }
    const char* GetKeyEntryName(int i) const override {
        static const char* const kNames[] = {"empty", "Spc", "a", "Esc"};
        return kNames[i];
    }
    uint32_t GetKeyEntryCode(int i) const override { return i == 0 ? 0 : uint32_t(i * 16 + 1); }
    uint32_t* GetIngameKeyCodes() override { return m_auCodes; }

    uint32_t m_auCodes[kNumButtons] = {};
};

}  // namespace tools::fuzzseeds
