// Constant declarations and the constant table writer.
#include "tools/shader/ConstantDeclarations.h"

#include <charconv>
#include <cstring>

namespace tools::shader {

namespace {

// Reads constant declarations from the comment lines of a shader source and packs them into the
// constant table block of Direct3D 9 bytecode. Parse walks the lines and hands them to ParseStruct
// or ParseConst, which cut words with NextWord and resolve types with ParseType. A struct must
// therefore be declared above the constants that use it. The results gather in m_structs and
// m_constants, and WriteTable lays the constants out through CTableBytes. Call it after a
// successful Parse: a failed one keeps the constants read before the bad line.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Splits off the next word (up to a space or tab).
std::string_view NextWord(std::string_view& text) {
    // The caller's view moves past the word, so repeated calls walk the line. At its end the word
    // is empty, which callers reject through their type, name or register checks.
    text = Trim(text);
    size_t uEnd = 0;
    while (uEnd < text.size() && text[uEnd] != ' ' && text[uEnd] != '\t') ++uEnd;
    const std::string_view word = text.substr(0, uEnd);
    text.remove_prefix(uEnd);
    return word;
}

// The whole text must be one decimal number: "12" passes, while "12a" stops early and fails, as do
// signs, spaces and values too large for unsigned.
bool ParseNumber(std::string_view text, unsigned& uValue) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), uValue);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool IsName(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
    for (const char c : text) {
        const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!bOk) return false;
    }
    return true;
}

// Decides what may be a struct member. Samplers fail, and so do structs, whose type is Void, which
// keeps structs one level deep.
bool IsNumeric(const STypeInfo& type) {
    return type.eType == EType::Float || type.eType == EType::Int || type.eType == EType::Bool;
}

// A growing little-endian buffer for the table. Pieces are known by offset, not by pointer,
// because growth can move the storage; the offsets count from the table's start, as the file needs
// them.
class CTableBytes {
public:
    size_t Size() const { return m_bytes.size(); }
    size_t Reserve(size_t uBytes) {
        const size_t uAt = m_bytes.size();
        // New bytes are zero, so fields that are never written read as 0.
        m_bytes.resize(uAt + uBytes, 0);
        return uAt;
    }
    void Put16(size_t uAt, uint16_t uValue) {
        m_bytes[uAt] = static_cast<uint8_t>(uValue);
        m_bytes[uAt + 1] = static_cast<uint8_t>(uValue >> 8);
    }
    void Put32(size_t uAt, uint32_t uValue) {
        for (int i = 0; i < 4; ++i) m_bytes[uAt + i] = static_cast<uint8_t>(uValue >> (8 * i));
    }
    // The extra byte stays zero and ends the string. Strings can leave the size unaligned, which
    // is why AddType aligns first.
    uint32_t AddString(std::string_view text) {
        const size_t uAt = Reserve(text.size() + 1);
        std::memcpy(&m_bytes[uAt], text.data(), text.size());
        return static_cast<uint32_t>(uAt);
    }
    // Rounds up to a multiple of four: 29 becomes 32 and 32 stays.
    void Align() { m_bytes.resize((m_bytes.size() + 3) & ~size_t{3}, 0); }
    // Writes a 16-byte type record and returns its offset, calling itself for member types.
    uint32_t AddType(const STypeInfo& type) {
        Align();
        const size_t uAt = Reserve(16);
        Put16(uAt, static_cast<uint16_t>(type.eClass));
        Put16(uAt + 2, static_cast<uint16_t>(type.eType));
        Put16(uAt + 4, type.uRows);
        Put16(uAt + 6, type.uColumns);
        Put16(uAt + 8, type.uElements);
        Put16(uAt + 10, static_cast<uint16_t>(type.members.size()));
        if (!type.members.empty()) {
            // The name and type pairs are reserved together before any name or nested type is
            // added, since they must form one unbroken array. Without members the word at 12 stays
            // 0.
            const size_t uMembers = Reserve(8 * type.members.size());
            Put32(uAt + 12, static_cast<uint32_t>(uMembers));
            for (size_t i = 0; i < type.members.size(); ++i) {
                const uint32_t uName = AddString(type.members[i].sName);
                const uint32_t uType = AddType(type.members[i].type);
                Put32(uMembers + 8 * i, uName);
                Put32(uMembers + 8 * i + 4, uType);
            }
        }
        return static_cast<uint32_t>(uAt);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace

// A matrix takes one register per row when stored by rows and one per column otherwise, so
// float4x3 needs 3, or 4 with row_major. A struct adds up its members, each times its element
// count; everything else takes one.
uint16_t CConstantDeclarations::RegistersPerElement(const STypeInfo& type) {
    switch (type.eClass) {
        case EClass::MatrixRows: return type.uRows;
        case EClass::MatrixColumns: return type.uColumns;
        case EClass::Struct: {
            unsigned uSum = 0;
            for (const SMember& member : type.members) uSum += RegistersPerElement(member.type) * member.type.uElements;
            return static_cast<uint16_t>(uSum);
        }
        default: return 1;
    }
}

// Tries sampler words, then declared structs, then number types. Structs come before the prefixes
// so that one called "intensity" isn't taken for a malformed int. The row_major flag is accepted
// for matrices only. After a false return the type may be partly filled.
bool CConstantDeclarations::ParseType(std::string_view word, bool bRowMajor, STypeInfo& type) const {
    type = STypeInfo();
    if (word == "sampler" || word == "sampler2D" || word == "sampler3D" || word == "samplerCUBE") {
        if (bRowMajor) return false;
        type.eClass = EClass::Object;
        type.eType = word == "sampler"     ? EType::Sampler
                     : word == "sampler2D" ? EType::Sampler2D
                     : word == "sampler3D" ? EType::Sampler3D
                                           : EType::SamplerCube;
        return true;
    }
    for (const SStructDecl& decl : m_structs) {
        if (decl.sName == word) {
            if (bRowMajor) return false;
            type = decl.type;
            return true;
        }
    }
    std::string_view dims;
    if (word.starts_with("float")) {
        type.eType = EType::Float;
        dims = word.substr(5);
    } else if (word.starts_with("int")) {
        type.eType = EType::Int;
        dims = word.substr(3);
    } else if (word == "bool") {
        type.eType = EType::Bool;
    } else {
        return false;
    }
    // A bare number word keeps the class and sizes of a fresh STypeInfo.
    if (dims.empty()) return !bRowMajor;
    unsigned uRows = 0;
    unsigned uColumns = 0;
    const size_t uX = dims.find('x');
    if (uX == std::string_view::npos) {
        if (bRowMajor || !ParseNumber(dims, uColumns) || uColumns < 1 || uColumns > 4) return false;
        type.eClass = EClass::Vector;
        type.uColumns = static_cast<uint16_t>(uColumns);
        return true;
    }
    // For "4x3" the parts are 4 rows and 3 columns; a missing part, as in "4x", fails as an empty
    // number.
    if (!ParseNumber(dims.substr(0, uX), uRows) || !ParseNumber(dims.substr(uX + 1), uColumns) || uRows < 1 ||
        uRows > 4 || uColumns < 1 || uColumns > 4)
        return false;
    type.eClass = bRowMajor ? EClass::MatrixRows : EClass::MatrixColumns;
    type.uRows = static_cast<uint16_t>(uRows);
    type.uColumns = static_cast<uint16_t>(uColumns);
    return true;
}

// Expects an optional row_major, a type, a name with an optional array size, and a register, as in
// "float4x4 bones[60] c10". The constant is stored only after every check, so a failure leaves the
// list unchanged.
bool CConstantDeclarations::ParseConst(std::string_view rest, std::string& error) {
    std::string_view typeWord = NextWord(rest);
    const bool bRowMajor = typeWord == "row_major";
    if (bRowMajor) typeWord = NextWord(rest);
    SConstantDecl decl;
    if (!ParseType(typeWord, bRowMajor, decl.type)) {
        error = "unknown constant type \"" + std::string(typeWord) + "\"";
        return false;
    }
    std::string_view name = NextWord(rest);
    const size_t uBracket = name.find('[');
    if (uBracket != std::string_view::npos) {
        unsigned uCount = 0;
        // The closing bracket is tested first because the length below would wrap for a name
        // ending in "[". In "bones[60]" it is 9 - 5 - 2 = 2, the digits alone.
        if (name.back() != ']' || !ParseNumber(name.substr(uBracket + 1, name.size() - uBracket - 2), uCount) ||
            uCount < 1 || uCount > 4096) {
            error = "bad array size in \"" + std::string(name) + "\"";
            return false;
        }
        decl.type.uElements = static_cast<uint16_t>(uCount);
        name = name.substr(0, uBracket);
    }
    if (!IsName(name)) {
        error = "bad constant name \"" + std::string(name) + "\"";
        return false;
    }
    decl.sName = std::string(name);
    const std::string_view reg = NextWord(rest);
    unsigned uIndex = 0;
    // A register is one letter and a number, and nothing may follow it.
    if (reg.size() < 2 || !ParseNumber(reg.substr(1), uIndex) || !Trim(rest).empty()) {
        error = "bad register \"" + std::string(reg) + "\"";
        return false;
    }
    const bool bSampler = decl.type.eClass == EClass::Object;
    bool bFits = false;
    // Float registers take everything but samplers, ints and bools included. Int registers take
    // int types, bool registers scalar bools or arrays of them, and sampler registers samplers
    // only. An unknown letter leaves bFits false and ends in the same error.
    switch (reg[0]) {
        case 'c':
            decl.eSet = ERegisterSet::Float4;
            bFits = !bSampler;
            break;
        case 'i':
            decl.eSet = ERegisterSet::Int4;
            bFits = decl.type.eType == EType::Int && decl.type.eClass != EClass::Struct;
            break;
        case 'b':
            decl.eSet = ERegisterSet::Bool;
            bFits = decl.type.eType == EType::Bool && decl.type.eClass == EClass::Scalar;
            break;
        case 's':
            decl.eSet = ERegisterSet::Sampler;
            bFits = bSampler;
            break;
        default: break;
    }
    if (!bFits) {
        error = "constant \"" + decl.sName + "\" cannot live in register \"" + std::string(reg) + "\"";
        return false;
    }
    // For "float4x4 bones[60]" this is 4 * 60 = 240 registers, so starting at c10 it ends at c249.
    const unsigned uCount = RegistersPerElement(decl.type) * decl.type.uElements;
    if (uIndex + uCount > 0xFFFF) {
        error = "constant \"" + decl.sName + "\" runs past the last register";
        return false;
    }
    decl.uRegister = static_cast<uint16_t>(uIndex);
    decl.uRegisterCount = static_cast<uint16_t>(uCount);
    for (const SConstantDecl& other : m_constants) {
        if (other.sName == decl.sName) {
            error = "constant \"" + decl.sName + "\" is declared twice";
            return false;
        }
    }
    // Declaration order is kept and becomes the record order in WriteTable.
    m_constants.push_back(std::move(decl));
    return true;
}

// Takes a name and then members separated by semicolons; the last semicolon is optional and empty
// members are skipped.
bool CConstantDeclarations::ParseStruct(std::string_view rest, std::string& error) {
    SStructDecl decl;
    decl.sName = std::string(NextWord(rest));
    if (!IsName(decl.sName)) {
        error = "bad struct name \"" + decl.sName + "\"";
        return false;
    }
    decl.type.eClass = EClass::Struct;
    // Void keeps a struct out of the int and bool registers and makes IsNumeric refuse it as a
    // member.
    decl.type.eType = EType::Void;
    while (!Trim(rest).empty()) {
        const size_t uEnd = rest.find(';');
        std::string_view member = rest.substr(0, uEnd);
        // When no semicolon is left the rest becomes empty, which ends the loop after this member.
        rest = uEnd == std::string_view::npos ? std::string_view() : rest.substr(uEnd + 1);
        if (Trim(member).empty()) continue;
        std::string_view typeWord = NextWord(member);
        const bool bRowMajor = typeWord == "row_major";
        if (bRowMajor) typeWord = NextWord(member);
        SMember field;
        field.sName = std::string(NextWord(member));
        // IsName also turns away brackets, so a member can't be an array.
        if (!ParseType(typeWord, bRowMajor, field.type) || !IsNumeric(field.type) || !IsName(field.sName) ||
            !Trim(member).empty()) {
            error = "bad member of struct \"" + decl.sName + "\"";
            return false;
        }
        decl.type.members.push_back(std::move(field));
    }
    if (decl.type.members.empty()) {
        error = "struct \"" + decl.sName + "\" has no members";
        return false;
    }
    // Added only when complete, so a struct can't name itself as a member type.
    m_structs.push_back(std::move(decl));
    return true;
}

bool CConstantDeclarations::Parse(std::string_view source, std::string& error) {
    m_structs.clear();
    m_constants.clear();
    int iLine = 0;
    while (!source.empty()) {
        ++iLine;
        const size_t uEnd = source.find('\n');
        std::string_view line = Trim(source.substr(0, uEnd));
        source = uEnd == std::string_view::npos ? std::string_view() : source.substr(uEnd + 1);
        // Only lines that begin with the comment marker count; a declaration in a comment behind
        // code is not read.
        if (!line.starts_with("//")) continue;
        line = Trim(line.substr(2));
        const std::string_view keyword = NextWord(line);
        std::string lineError;
        // Stays true for other keywords, so ordinary comments pass through.
        bool bOk = true;
        if (keyword == "@const") bOk = ParseConst(line, lineError);
        else if (keyword == "@struct") bOk = ParseStruct(line, lineError);
        if (!bOk) {
            error = "line " + std::to_string(iLine) + ": " + lineError;
            return false;
        }
    }
    return true;
}

std::vector<uint32_t> CConstantDeclarations::WriteTable(uint32_t uVersionToken) const {
    CTableBytes table;
    // The header and all constant records are reserved up front, 28 bytes and 20 for each
    // constant. Names and types of any length can then follow while record i stays at 28 + 20 * i,
    // the second at 48.
    table.Reserve(28 + 20 * m_constants.size());
    for (size_t i = 0; i < m_constants.size(); ++i) {
        const SConstantDecl& decl = m_constants[i];
        const size_t uAt = 28 + 20 * i;
        const uint32_t uName = table.AddString(decl.sName);
        const uint32_t uType = table.AddType(decl.type);
        table.Put32(uAt, uName);
        table.Put16(uAt + 4, static_cast<uint16_t>(decl.eSet));
        table.Put16(uAt + 6, decl.uRegister);
        // The two bytes at 10 and the word at 16 of each record are left zero.
        table.Put16(uAt + 8, decl.uRegisterCount);
        table.Put32(uAt + 12, uType);
    }
    // The high half of the token tells vertex from pixel shaders and the low bytes hold the
    // version: 0xFFFE0300 gives "vs_3_0".
    const bool bVertex = (uVersionToken >> 16) == 0xFFFEu;
    const std::string sTarget = std::string(bVertex ? "vs_" : "ps_") + std::to_string((uVersionToken >> 8) & 0xFF) +
                                "_" + std::to_string(uVersionToken & 0xFF);
    const uint32_t uCreator = table.AddString("project shader tool");
    const uint32_t uTarget = table.AddString(sTarget);
    // The table is copied into 32-bit words below, so its size must be a multiple of four or the
    // division would drop the tail.
    table.Align();
    table.Put32(0, 28);
    table.Put32(4, uCreator);
    table.Put32(8, uVersionToken);
    table.Put32(12, static_cast<uint32_t>(m_constants.size()));
    // The records start right behind the header, so this offset equals the header size stored at
    // 0.
    table.Put32(16, 28);
    table.Put32(20, 0);
    table.Put32(24, uTarget);
    const std::vector<uint8_t>& bytes = table.Bytes();
    // Counts the tag and the table but not the leading token: a 100-byte table gives 26, in a
    // block of 27 words.
    const size_t uDwords = 1 + bytes.size() / 4;
    std::vector<uint32_t> block(1 + uDwords);
    // A Direct3D 9 comment token, with its length in the high half, so a reader can skip the
    // block.
    block[0] = 0xFFFEu | (static_cast<uint32_t>(uDwords) << 16);
    block[1] = 0x42415443u;  // "CTAB"
    // The table starts after the tag, and its offsets count from here.
    std::memcpy(&block[2], bytes.data(), bytes.size());
    return block;
}

}  // namespace tools::shader
