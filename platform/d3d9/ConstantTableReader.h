// Reader of a shader's constant table: the data of its "CTAB" comment block
// (the bytes after the four-character code). Every offset, count and name is
// checked against the block; nothing outside it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {

struct SCtabMember;

// A type of the table (numbering of the table's classes and types).
struct SCtabType {
    uint16_t uClass = 0;  // 0 scalar, 1 vector, 2 matrix rows, 3 matrix columns, 4 object, 5 struct
    uint16_t uType = 0;   // 1 bool, 2 int, 3 float, 10..14 samplers, ...
    uint16_t uRows = 0;
    uint16_t uColumns = 0;
    uint16_t uElements = 0;
    std::vector<SCtabMember> members;
};

struct SCtabMember {
    std::string sName;
    SCtabType type;
};

struct SCtabConstant {
    std::string sName;
    uint16_t uRegisterSet = 0;  // 0 bool, 1 int4, 2 float4, 3 sampler
    uint16_t uRegisterIndex = 0;
    uint16_t uRegisterCount = 0;
    SCtabType type;
};

struct SConstantTableData {
    uint32_t uVersion = 0;
    std::string sCreator;
    std::string sTarget;
    std::vector<SCtabConstant> constants;
};

class CConstantTableReader {
public:
    // The fourcc that opens the block ("CTAB").
    static constexpr uint32_t kFourCc = 0x42415443u;
    // Most type records one table may expand to (structs may share types).
    static constexpr size_t kMaxTypeNodes = 4096;

    // Reads the table; false with a reason when anything lies outside the block.
    static bool Read(const uint8_t* pData, size_t uBytes, SConstantTableData& table, std::string& error);
};

}  // namespace d3d9
