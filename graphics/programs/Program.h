// CProgram: a named shader program bound to one shader pack. The drawing
// code sets a feature word per mesh; the program picks the pack's device
// program whose selection entry matches it first, or the pack's default.
#pragma once

#include <cstdint>

#include "graphics/items/GfxItem.h"
#include "graphics/shaders/ShaderInfo.h"

namespace base::res {
class CRes;
}

namespace qvapi::res {
struct CShaderPackResource;
}

namespace qvapi::program {

class CProgram : public item::IGfxItem {
public:
    // No pack, feature word 0, the default program.
    CProgram() = default;
    ~CProgram() override = default;

    // True.
    bool IsValid() const override { return true; }
    // Takes the pack when the render resource is a shader pack and selects the program.
    void OnResourceAttached() override;

    // The device program of the selected program; null without a pack or for
    // an index outside it.
    windx9::TProgramInfo* GetProgramInfo() const;
    // Runs the selection again for the current feature word.
    void SelectProgram();

    uint32_t GetFeatures() const { return m_uFeatures; }
    void SetFeatures(uint32_t uFeatures) { m_uFeatures = uFeatures; }
    // The selected program index; below 0 the pack's default.
    int32_t GetSelectedIndex() const { return m_iSelected; }
    const res::CShaderPackResource* GetShaderPack() const { return m_pPack; }

private:
    [[maybe_unused]] uint32_t m_uReserved = 0;  // kept 0
    uint32_t m_uFeatures = 0;
    int32_t m_iSelected = -1;
    const res::CShaderPackResource* m_pPack = nullptr;
};

// The pack file of a program name: the name followed by "_windx9.bshdat".
base::global::CStrId MakeShaderPackName(const char* szProgramName);

// True when pPack is a loaded shader pack; otherwise says at warn that the
// pack file is missing or damaged and what is drawn instead (szInstead).
bool CheckShaderPack(const base::global::CStrId& packName, base::res::CRes* pPack, const char* szInstead);

}  // namespace qvapi::program

namespace qvapi::item {
class CGfxItemManager;
}

namespace base::res {
class CRes;
}

namespace qvapi::core {

// A program registered with the item manager and bound to the pack resource
// (requested by its name through the resource manager); null, with nothing
// left behind, when the pack gives no render resource.
program::CProgram* CreateProgram(item::CGfxItemManager* pManager, base::res::CRes* pPackResource);

}  // namespace qvapi::core
