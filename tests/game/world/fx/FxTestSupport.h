// Helpers of the effect tests: an engine with a scene manager, a scratch
// folder mounted as the default read device that holds the effect files a
// case names (so the effects know their resource path), and the pool manager.
#pragma once

#include <filesystem>
#include <string>

#include "game/components/combat/attack/PlayerAttackComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/core/entity/Component.h"
#include "tests/support/files/ScratchFiles.h"

class CEntity;

namespace fx_test {

// The player attack whose experience gains are added up in ms_fPX (a test sets it to 0).
class CPXRecordingAttack : public CPlayerAttackComponent {
    DECLARE_TYPE(CPXRecordingAttack, CPlayerAttackComponent)
public:
    void AddPX(float fAmount, const char* pSource, CEntity* pFrom) override;
    // Counts the blocks it hears of.
    void OnAttackFailed(bool bHard) override;
    static inline float ms_fPX = 0.0f;
    static inline int32_t ms_iFailed = 0;
};

// Adds a new component of the class under the key and refreshes the entity's cache.
template <class T>
T* AddSibling(CEntity* pEntity, const char* pKey);
// A magic component under "MAGIC" with an empty energy of the maximum 1000.
CMagicComponent* AddMagic(CEntity* pEntity);

class CFxWorld {
public:
    CFxWorld();
    ~CFxWorld();
    CFxWorld(const CFxWorld&) = delete;
    CFxWorld& operator=(const CFxWorld&) = delete;

    // Writes a small file under the name, so an effect of that path loads.
    void Put(const std::string& name) const;
    // Writes a file with the text.
    void Put(const std::string& name, const std::string& text) const;
    // Removes a file.
    void Remove(const std::string& name) const;
    // Deletes the registry's destroyed items and the finished pending ones.
    void Flush() const;

private:
    test_support::CScratchFiles m_Files;
};

}  // namespace fx_test
