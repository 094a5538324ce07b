// Shader-pack files.
#include "graphics/res/ShaderPackResource.h"

#include <algorithm>

#include "base/log/Assert.h"
#include "base/mem/Memory.h"

namespace qvapi::res {

namespace {

// Turns a shader-pack image into device programs, constant handles and selection entries. Loading
// first checks the image's lists, then fills the constant maps, whose counts size the handle
// arrays, then creates the programs and last the selections, which refer to programs by index.
// Arrays are filled in list order, so a position found in one walk can be used as an index later.
// A constant lookup goes from id to slot, from slot to position and from position to the program's
// handle. The bLoaded flag decides whether there is anything to unload.
constexpr uint32_t kProgramListAt = 8;
constexpr uint32_t kSelectionListAt = 12;
// This word holds the offset of a program record itself, not the head of a list.
constexpr uint32_t kDefaultProgramAt = 16;
// List of each constant kind (0, 1, 2).
constexpr uint32_t kConstantListAt[kPackConstantKinds] = {24, 28, 20};
constexpr uint32_t kReferenceListAt = 32;
// A program record holds a reference at 4, the vertex code's size and offset at 8 and 12, and the
// pixel code's at 16 and 20.
constexpr uint32_t kProgramRecordSize = 24;
// A selection holds its key at 0, its mask at 4 and its program's offset at 8.
constexpr uint32_t kSelectionRecordSize = 12;
// A constant holds its name's offset at 0 and its id at 4.
constexpr uint32_t kConstantRecordSize = 8;

bool CodeInside(const CImageView& image, uint32_t uSizeAt, uint32_t uCodeAt) {
    uint32_t uSize = 0;
    uint32_t uCode = 0;
    if (!image.ReadWord(uSizeAt, uSize) || !image.ReadWord(uCodeAt, uCode)) return false;
    // A code offset of zero means no code, and the size is then not looked at.
    return uCode == 0 || image.Contains(uCode, uSize);
}

// Only the first byte of the target is tested, so this does not prove that a whole record fits
// there.
bool ReferenceInside(const CImageView& image, uint32_t uAt) {
    uint32_t uRef = 0;
    return image.ReadWord(uAt, uRef) && (uRef == 0 || image.Contains(uRef, 1));
}

// The index of a program record in the program list; uCount when it is none of them.
uint32_t ProgramIndexOf(const CImageView& image, uint32_t uRecord, uint32_t uCount) {
    uint32_t uFound = uCount;
    // The walk is stopped by answering false once the record is found, so WalkList's own result
    // says nothing useful here and is dropped.
    image.WalkList(kProgramListAt, [&](uint32_t uElement, uint32_t uIndex) {
        if (uElement != uRecord) return true;
        uFound = uIndex;
        return false;
    });
    return uFound;
}

// The shader code of a program record, or null for none.
const uint8_t* CodeOf(const CImageView& image, uint32_t uRecord, uint32_t uSizeAt, uint32_t& uSize) {
    uint32_t uCode = 0;
    // The code's offset is the word right after its size, for vertex and pixel code alike.
    if (!image.ReadWord(uRecord + uSizeAt, uSize) || !image.ReadWord(uRecord + uSizeAt + 4, uCode) || uCode == 0) {
        return nullptr;
    }
    return image.Bytes(uCode, uSize);
}

}  // namespace

// Joins two id ranges into one run of slots: 0 to 132 stay as they are, and 1000 to 1101 become
// 133 to 234. The result indexes the constant maps without another upper bound, so
// kPackConstantMapSize must be at least 235.
int32_t GetPackConstantSlot(uint32_t uId) {
    if (uId < 133) return static_cast<int32_t>(uId);
    if (uId >= 1000 && uId <= 1101) return static_cast<int32_t>(uId - 867);
    return -1;
}

// Nothing is rewritten; the image is only tested. LoadShaderPackResource relies on this having
// passed, since it ignores the results of most of its later reads.
bool RebaseShaderPackData(const CImageView& image) {
    if (image.IsEmpty()) return false;
    bool bOk = image.WalkList(kProgramListAt, [&](uint32_t uRecord, uint32_t) {
        return image.Contains(uRecord, kProgramRecordSize) && ReferenceInside(image, uRecord + 4) &&
               CodeInside(image, uRecord + 8, uRecord + 12) && CodeInside(image, uRecord + 16, uRecord + 20);
    });
    bOk = bOk && image.WalkList(kSelectionListAt, [&](uint32_t uRecord, uint32_t) {
        // The program offset need not name a listed program; one that does not is turned into the
        // "none" index on loading.
        return image.Contains(uRecord, kSelectionRecordSize) && ReferenceInside(image, uRecord + 8);
    });
    bOk = bOk && ReferenceInside(image, kDefaultProgramAt);
    for (uint32_t uKind = 0; uKind < kPackConstantKinds && bOk; ++uKind) {
        bOk = image.WalkList(kConstantListAt[uKind], [&](uint32_t uRecord, uint32_t) {
            uint32_t uName = 0;
            return image.Contains(uRecord, kConstantRecordSize) && image.ReadWord(uRecord, uName) &&
                   image.Text(uName) != nullptr;
        });
    }
    return bOk && image.WalkList(kReferenceListAt, [&](uint32_t uRecord, uint32_t) {
        // An element here is the offset of a word that holds another offset. The element must not
        // be zero, but the offset it leads to may be.
        return uRecord != 0 && ReferenceInside(image, uRecord);
    });
}

bool LoadShaderPackResource(CShaderPackResource* pRecord) {
    // A resource without a shader-pack record loads nothing.
    if (pRecord == nullptr) return false;
    // An empty image counts as success but leaves bLoaded clear, so the unloader will pass over
    // the record.
    if (pRecord->data.IsEmpty() || pRecord->bLoaded) return true;
    const CImageView& image = pRecord->data;
    if (!RebaseShaderPackData(image)) return false;

    // Constant maps; an id outside both ranges has no entry and is skipped.
    for (uint32_t uKind = 0; uKind < kPackConstantKinds; ++uKind) {
        // -1 marks an id the pack does not have, so the map must be filled before the walk enters
        // the real positions.
        std::fill_n(pRecord->aaiConstantMaps[uKind], kPackConstantMapSize, -1);
        image.WalkList(
            kConstantListAt[uKind],
            [&](uint32_t uConstant, uint32_t uIndex) {
                uint32_t uId = 0;
                image.ReadWord(uConstant + 4, uId);
                const int32_t iSlot = GetPackConstantSlot(uId);
                // The stored position is also the index into each program's handle array for this
                // kind. When two constants share an id, the later one wins.
                if (iSlot >= 0) pRecord->aaiConstantMaps[uKind][iSlot] = static_cast<int32_t>(uIndex);
                return true;
            },
            &pRecord->auConstantCounts[uKind]);
    }

    uint32_t uPrograms = 0;
    image.CountList(kProgramListAt, uPrograms);
    uint32_t uDefault = 0;
    image.ReadWord(kDefaultProgramAt, uDefault);
    // Program 0 stays the default when the file's default offset matches no listed program.
    pRecord->iDefaultProgram = 0;
    if (uPrograms > 0) {
        pRecord->pPrograms = base::mem::NewArray<SPackProgram>(uPrograms, base::mem::E_ALLOC_UNKNOW);
        PROJECT_GUARD(pRecord->pPrograms != nullptr, "graphics", false);
    }
    pRecord->uProgramCount = uPrograms;
    pRecord->bLoaded = 1;  // from here on the unloader takes down whatever was made

    bool bOk = true;
    image.WalkList(kProgramListAt, [&](uint32_t uProgram, uint32_t uIndex) {
        SPackProgram& entry = pRecord->pPrograms[uIndex];
        uint32_t uSize = 0;
        if (const uint8_t* pCode = CodeOf(image, uProgram, 8, uSize); pCode != nullptr && uSize != 0) {
            windx9::CreateVertexShader(pCode, uSize, &entry.pVertexShader);
        }
        uint32_t uPixelAt = 0;
        image.ReadWord(uProgram + 20, uPixelAt);
        // Without pixel code of its own, the program shares the shader registered under
        // kCtrPixelName.
        if (uPixelAt != 0) {
            const uint8_t* pCode = CodeOf(image, uProgram, 16, uSize);
            windx9::CreatePixelShader(pCode, uSize, &entry.pPixelShader);
            // The unloader destroys a pixel shader only when this flag is set.
            entry.bOwnsPixelShader = entry.pPixelShader != nullptr;
        } else {
            entry.pPixelShader = static_cast<windx9::TPixelShaderInfo*>(
                const_cast<void*>(windx9::FindRegisteredShader(windx9::kCtrPixelName, 1)));
        }
        // The program is made from both shaders, so this has to follow their creation.
        entry.pProgram = windx9::CreateProgramInfo(entry.pVertexShader, entry.pPixelShader);
        for (uint32_t uKind = 0; uKind < kPackConstantKinds && bOk; ++uKind) {
            // The counts come from the constant-map walks above, which therefore have to run
            // before any program is built.
            const uint32_t uCount = pRecord->auConstantCounts[uKind];
            if (uCount == 0) continue;
            entry.apConstants[uKind] = base::mem::NewArray<windx9::TConstantHandle>(uCount, base::mem::E_ALLOC_UNKNOW);
            if (entry.apConstants[uKind] == nullptr) {
                bOk = false;
                break;
            }
            windx9::TShaderConstantTable* pTable = nullptr;
            // Kind 0 is looked up in the vertex shader's table and kind 1 in the pixel shader's.
            // Kind 2 has no table, so its array is allocated but gets no handles here.
            if (uKind == 0 && entry.pVertexShader != nullptr) pTable = entry.pVertexShader->pConstants;
            if (uKind == 1 && entry.pPixelShader != nullptr) pTable = entry.pPixelShader->pConstants;
            if (pTable == nullptr) continue;
            image.WalkList(kConstantListAt[uKind], [&](uint32_t uConstant, uint32_t uPosition) {
                uint32_t uName = 0;
                image.ReadWord(uConstant, uName);
                entry.apConstants[uKind][uPosition] = windx9::GetConstantHandle(pTable, image.Text(uName));
                return true;
            });
        }
        // The file names the default by record offset, which is turned into an index here. With
        // records at 64, 88 and 112 and a default of 112, the index is 2.
        if (uProgram == uDefault) pRecord->iDefaultProgram = static_cast<int32_t>(uIndex);
        // After a failed allocation this false ends the walk, and the cleanup below takes over.
        return bOk;
    });

    uint32_t uSelections = 0;
    image.CountList(kSelectionListAt, uSelections);
    if (bOk && uSelections > 0) {
        pRecord->pSelections = base::mem::NewArray<SPackSelection>(uSelections, base::mem::E_ALLOC_UNKNOW);
        bOk = pRecord->pSelections != nullptr;
    }
    if (!bOk) {
        // bLoaded is already set, so the unloader does not return early and frees the programs
        // made so far.
        UnloadShaderPackResource(pRecord);
        return false;
    }
    pRecord->uSelectionCount = uSelections;
    image.WalkList(kSelectionListAt, [&](uint32_t uSelection, uint32_t uIndex) {
        SPackSelection& entry = pRecord->pSelections[uIndex];
        uint32_t uMask = 0;
        uint32_t uProgram = 0;
        image.ReadWord(uSelection, entry.uKey);
        image.ReadWord(uSelection + 4, uMask);
        image.ReadWord(uSelection + 8, uProgram);
        // A key of 0x35 with mask 0x0F gives 0x05 here, while uKey keeps the full 0x35.
        entry.uMaskedKey = uMask & entry.uKey;
        // An index equal to the program count stands for no program: with 3 programs, 0 to 2 are
        // real and 3 is none.
        entry.uProgram = uProgram != 0 ? ProgramIndexOf(image, uProgram, uPrograms) : uPrograms;
        return true;
    });
    return true;
}

// A second call does nothing, since the first clears bLoaded. The view of the image is left alone,
// so the record can be loaded again.
void UnloadShaderPackResource(CShaderPackResource* pRecord) {
    if (pRecord == nullptr || !pRecord->bLoaded) return;
    pRecord->dictionary.Clear();
    for (uint32_t i = 0; i < pRecord->uProgramCount && pRecord->pPrograms != nullptr; ++i) {
        SPackProgram& entry = pRecord->pPrograms[i];
        for (windx9::TConstantHandle*& pArray : entry.apConstants) {
            base::mem::DeleteArray(pArray);
            pArray = nullptr;
        }
        // The program info was made from the two shaders, so it is destroyed before them.
        windx9::DestroyProgramInfo(entry.pProgram);
        windx9::DestroyShader(entry.pVertexShader);
        // The registered pixel shader belongs to whoever registered it.
        if (entry.bOwnsPixelShader) windx9::DestroyShader(entry.pPixelShader);
    }
    base::mem::DeleteArray(pRecord->pPrograms);
    base::mem::DeleteArray(pRecord->pSelections);
    pRecord->pPrograms = nullptr;
    pRecord->pSelections = nullptr;
    // With the maps back at -1 and the counts at 0, no id resolves to a position any more.
    for (uint32_t uKind = 0; uKind < kPackConstantKinds; ++uKind) {
        std::fill_n(pRecord->aaiConstantMaps[uKind], kPackConstantMapSize, -1);
        pRecord->auConstantCounts[uKind] = 0;
    }
    pRecord->uProgramCount = 0;
    pRecord->uSelectionCount = 0;
    pRecord->bLoaded = 0;
}

// Id 1005 gives slot 138, whose map entry is the position in the program's handle array. hOut is
// written only when that position is reached, but it may then receive a null handle, in which case
// the answer is still false.
bool GetPackConstant(const CShaderPackResource* pPack, uint32_t uKind, int32_t iProgram, uint32_t uId,
                     windx9::TConstantHandle& hOut) {
    // An unloaded pack, a kind or slot it lacks, gives no constant.
    if (pPack == nullptr || uKind >= kPackConstantKinds || pPack->pPrograms == nullptr) return false;
    // A negative program asks for the pack's default, which goes through the same range test as an
    // index given by the caller.
    const int32_t iIndex = iProgram < 0 ? pPack->iDefaultProgram : iProgram;
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= pPack->uProgramCount) return false;
    const int32_t iSlot = GetPackConstantSlot(uId);
    if (iSlot < 0) return false;
    const int32_t iPosition = pPack->aaiConstantMaps[uKind][iSlot];
    if (iPosition < 0 || static_cast<uint32_t>(iPosition) >= pPack->auConstantCounts[uKind]) return false;
    const windx9::TConstantHandle* pArray = pPack->pPrograms[iIndex].apConstants[uKind];
    // A program has no array for a kind with no constants.
    if (pArray == nullptr) return false;
    hOut = pArray[iPosition];
    return hOut != nullptr;
}

}  // namespace qvapi::res
