// The list of the game's Steam achievements: their API names in Steam's index
// order, read once at Steam start, with unlock, clear and query by index.
// One 255-byte slot per name; nothing is allocated while the list is empty.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base::sys::win::steamworks::achievement {

class CAchievementManager {
public:
    // Bytes of one name slot (the name and its terminator).
    static constexpr size_t kNameSize = 255;

    CAchievementManager() = default;
    virtual ~CAchievementManager();
    CAchievementManager(const CAchievementManager&) = delete;
    CAchievementManager& operator=(const CAchievementManager&) = delete;

    // Reads the names from Steam's statistics interface (when it exists).
    void Load();
    // Frees the names; the count becomes 0.
    void Free();
    // Switches the list on when it was loaded.
    void Enable();

    // Number of achievements Steam reported.
    int32_t GetCount() const { return m_iCount; }
    // Index of the first name equal to szName; -1 when absent or not loaded.
    int32_t Find(const char* szName) const;
    // Sets (bOn) or clears an achievement; true when Steam changed something.
    bool Set(int32_t iIndex, bool bOn);
    // True when Steam reports the achievement achieved.
    bool IsUnlocked(int32_t iIndex) const;
    // Clears every achieved achievement (nothing is stored afterwards).
    void ClearAll();
    // The API name of an index, or null outside the list.
    const char* GetName(int32_t iIndex) const;

    bool IsLoaded() const { return m_bLoaded; }
    bool IsEnabled() const { return m_bEnabled; }

private:
    char* m_pNames = nullptr;
    int32_t m_iCount = 0;
    bool m_bEnabled = false;
    bool m_bLoaded = false;
};

}  // namespace base::sys::win::steamworks::achievement
