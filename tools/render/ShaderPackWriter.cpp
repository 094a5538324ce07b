// Shader-pack files.
#include "tools/render/ShaderPackWriter.h"

#include "tools/render/RenderFileWriter.h"

namespace tools::render {

namespace {

// Lays out a shader pack by adding each piece to one writer and storing the reference it gets back
// in the record that points to it. Programs go first, since selections and the default program
// name them by index and ProgramAt needs their finished positions. The constant lists come last.
constexpr uint32_t kProgramRecordSize = 24;

// Turns a program index into its record's position. With three programs, 0 to 2 give a position,
// while -1 and 3 give the null reference 0.
uint32_t ProgramAt(const std::vector<uint32_t>& records, int32_t iIndex) {
    return iIndex >= 0 && static_cast<size_t>(iIndex) < records.size() ? records[iIndex] : 0;
}

}  // namespace

std::vector<uint8_t> WriteShaderPack(const SShaderPackSource& source) {
    CRenderFileWriter writer("QSHD", 28);
    std::vector<uint32_t> programs;
    for (const SShaderProgramSource& program : source.programs) {
        // Reserved before the bytecode is added, so the position is known and the sizes and
        // references can be filled in afterwards.
        const uint32_t uAt = writer.Reserve(kProgramRecordSize);
        programs.push_back(uAt);
        const uint32_t uVertex = writer.AddBytes(program.vertexCode.data(), uint32_t(program.vertexCode.size()));
        const uint32_t uPixel = writer.AddBytes(program.pixelCode.data(), uint32_t(program.pixelCode.size()));
        writer.PutWord(uAt + 8, uint32_t(program.vertexCode.size()));
        writer.PutWord(uAt + 12, uVertex);
        writer.PutWord(uAt + 16, uint32_t(program.pixelCode.size()));
        writer.PutWord(uAt + 20, uPixel);
    }
    writer.PutWord(8, writer.AddList(programs));

    std::vector<uint32_t> selections;
    for (const SShaderSelectionSource& selection : source.selections) {
        const uint32_t uAt = writer.Reserve(12);
        selections.push_back(uAt);
        writer.PutWord(uAt, selection.uKey);
        writer.PutWord(uAt + 4, selection.uMask);
        writer.PutWord(uAt + 8, ProgramAt(programs, selection.iProgram));
    }
    writer.PutWord(12, writer.AddList(selections));
    writer.PutWord(16, ProgramAt(programs, source.iDefaultProgram));

    // Stored in the order kind 2, kind 0, kind 1 at 20, 24 and 28.
    static constexpr uint32_t kListAt[kShaderConstantKinds] = {24, 28, 20};
    // This order decides when each list is added to the writer, while kListAt only decides which
    // header word refers to it, so the two can't stand in for each other.
    for (uint32_t uKind : {2u, 0u, 1u}) {
        std::vector<uint32_t> constants;
        for (const SShaderConstantSource& constant : source.constants[uKind]) {
            const uint32_t uAt = writer.Reserve(8);
            constants.push_back(uAt);
            writer.PutWord(uAt, writer.AddText(constant.name));
            writer.PutWord(uAt + 4, constant.uId);
        }
        writer.PutWord(kListAt[uKind], writer.AddList(constants));
    }
    return writer.GetBytes();
}

}  // namespace tools::render
