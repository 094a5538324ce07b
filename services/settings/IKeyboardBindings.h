// What the keyboard section of "s_config.ini" needs of the input side: the
// pad-button name table and the key name table, both in table order, and the
// key codes of the keyboard pad's "Ingame" configuration. The input manager
// implements it and hands it to SetKeyboardBindings; without one the keyboard
// section is neither read nor written.
#pragma once

#include <cstdint>

class IKeyboardBindings {
public:
    // Buttons of a key configuration.
    static constexpr int kNumButtons = 27;

    virtual ~IKeyboardBindings() = default;

    // Number of entries of the button table.
    virtual int GetButtonEntryCount() const = 0;
    // Name of a button-table entry ("cross", "r1", ...).
    virtual const char* GetButtonEntryName(int iEntry) const = 0;
    // Button number of a button-table entry.
    virtual int GetButtonEntryIndex(int iEntry) const = 0;
    // Number of entries of the key table.
    virtual int GetKeyEntryCount() const = 0;
    // Name of a key-table entry ("empty", "Spc", "a", ...).
    virtual const char* GetKeyEntryName(int iEntry) const = 0;
    // Key code of a key-table entry.
    virtual uint32_t GetKeyEntryCode(int iEntry) const = 0;
    // The kNumButtons key codes of the "Ingame" configuration, or null when it is missing.
    virtual uint32_t* GetIngameKeyCodes() = 0;
};

// Sets the tables the keyboard section uses (null: none); the caller keeps ownership.
void SetKeyboardBindings(IKeyboardBindings* pBindings);
// The tables in use, or null.
IKeyboardBindings* GetKeyboardBindings();
