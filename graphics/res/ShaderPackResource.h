// Shader-pack files ("QSHD", "<name>_windx9.bshdat"): a table of device
// programs made from the pack's vertex and pixel bytecode, the selection
// table that picks a program by feature word, and maps from engine constant
// ids to each program's constant handles.
//
// Layout: 0 tag; 4 not read; 8 list of program records; 12 list of selection
// records; 16 the default program record; 20, 24, 28 lists of constant
// records of kind 2, kind 0 (vertex shader) and kind 1 (pixel shader); 32 a
// list of records whose first word is a reference (checked only).
// Program record: 0 not read; 4 a reference, not read; 8 vertex code size;
// 12 vertex code; 16 pixel code size; 20 pixel code (0: the registered
// "ctrpixel" pixel shader, or none). Selection record: key, mask, program
// record. Constant record: name text, constant id.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "graphics/res/ImageView.h"
#include "graphics/shaders/ShaderInfo.h"

namespace qvapi::res {

class CRenderRes;

// Constant kinds: 0 vertex shader, 1 pixel shader, 2 a list whose handles stay 0.
constexpr uint32_t kPackConstantKinds = 3;
// Entries of a constant map: ids 0 to 132 directly, 1000 to 1101 at 133 to 234.
constexpr uint32_t kPackConstantMapSize = 235;

// One device program of a pack.
struct SPackProgram {
    windx9::TProgramInfo* pProgram = nullptr;
    const void* pSecondShader = nullptr;  // always null
    windx9::TVertexShaderInfo* pVertexShader = nullptr;
    windx9::TPixelShaderInfo* pPixelShader = nullptr;
    // False when the pixel shader is the registered one, which the pack does not destroy.
    bool bOwnsPixelShader = false;
    // Constant handles per kind, one per constant of that kind's list.
    windx9::TConstantHandle* apConstants[kPackConstantKinds] = {};
};

// One selection entry: a feature word w picks the program when (w & key) == masked key.
struct SPackSelection {
    uint32_t uKey = 0;
    uint32_t uMaskedKey = 0;  // the mask ANDed with the key
    uint32_t uProgram = 0;    // the program count when the record names no program
};

struct CShaderPackResource {
    uint8_t bLoaded = 0;
    CImageView data;
    CRenderRes* pOwner = nullptr;
    uint32_t uPackNumber = 0;
    // Position of the constant of each mapped id in its kind's list, or -1.
    int32_t aaiConstantMaps[kPackConstantKinds][kPackConstantMapSize] = {};
    // Kept empty here; its use belongs to the pack's users.
    base::global::CRntDictionary<uint32_t, uint32_t> dictionary;
    uint32_t uProgramCount = 0;
    uint32_t auConstantCounts[kPackConstantKinds] = {};
    uint32_t uSelectionCount = 0;
    int32_t iDefaultProgram = 0;
    SPackProgram* pPrograms = nullptr;
    SPackSelection* pSelections = nullptr;
};

// The map entry of a constant id, or -1 for an id outside both ranges.
int32_t GetPackConstantSlot(uint32_t uId);
// Walks every reference of the pack image in its layout's order and checks it
// against the image (lists bounded by it); false when any falls outside.
bool RebaseShaderPackData(const CImageView& image);
// Builds the program and selection tables and the constant maps; false
// (nothing left made) when the image is damaged.
bool LoadShaderPackResource(CShaderPackResource* pRecord);
// Destroys the programs and the shaders the pack made, frees the tables and clears the maps.
void UnloadShaderPackResource(CShaderPackResource* pRecord);
// The constant handle of an id for a program (below 0: the default program)
// and kind; false when there is none.
bool GetPackConstant(const CShaderPackResource* pPack, uint32_t uKind, int32_t iProgram, uint32_t uId,
                     windx9::TConstantHandle& hOut);

}  // namespace qvapi::res
