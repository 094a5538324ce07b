// The constant declarations of a shader source ("// @const" and "// @struct"
// lines, see ShaderAssembler.h) and the constant table they make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::shader {

// Register sets, classes and types with the constant table's numbering.
enum class ERegisterSet : uint16_t { Bool = 0, Int4 = 1, Float4 = 2, Sampler = 3 };
enum class EClass : uint16_t { Scalar = 0, Vector = 1, MatrixRows = 2, MatrixColumns = 3, Object = 4, Struct = 5 };
enum class EType : uint16_t {
    Void = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    Sampler = 10,
    Sampler1D = 11,
    Sampler2D = 12,
    Sampler3D = 13,
    SamplerCube = 14,
};

struct SMember;

struct STypeInfo {
    EClass eClass = EClass::Scalar;
    EType eType = EType::Float;
    uint16_t uRows = 1;
    uint16_t uColumns = 1;
    uint16_t uElements = 1;  // 1 for a single value, else the array size
    std::vector<SMember> members;
};

struct SMember {
    std::string sName;
    STypeInfo type;
};

struct SConstantDecl {
    std::string sName;
    ERegisterSet eSet = ERegisterSet::Float4;
    uint16_t uRegister = 0;
    uint16_t uRegisterCount = 0;
    STypeInfo type;
};

class CConstantDeclarations {
public:
    // Reads every declaration line of the source; false with a message
    // naming the line on a malformed one.
    bool Parse(std::string_view source, std::string& error);
    const std::vector<SConstantDecl>& GetConstants() const { return m_constants; }

    // The comment block (comment token, "CTAB", table) for a shader of the
    // version token; a source without declarations gets a table without
    // constants, as every compiled shader has one.
    std::vector<uint32_t> WriteTable(uint32_t uVersionToken) const;

    // Registers one value of the type takes.
    static uint16_t RegistersPerElement(const STypeInfo& type);

private:
    bool ParseType(std::string_view word, bool bRowMajor, STypeInfo& type) const;
    bool ParseConst(std::string_view rest, std::string& error);
    bool ParseStruct(std::string_view rest, std::string& error);

    struct SStructDecl {
        std::string sName;
        STypeInfo type;
    };
    std::vector<SStructDecl> m_structs;
    std::vector<SConstantDecl> m_constants;
};

}  // namespace tools::shader
