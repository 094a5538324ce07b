// Shader assembly: MojoShader's assembler, the constant table and the ps_3_0
// declaration mend.
#include "tools/shader/ShaderAssembler.h"

#include <mojoshader.h>

#include <cstring>
#include <map>

#include "tools/shader/ConstantDeclarations.h"

namespace tools::shader {

namespace {

// Turns Direct3D 9 shader text into bytecode that carries its constant table. AssembleShader reads
// the constant declarations first, has MojoShader assemble the same text, copies the result into
// 32-bit tokens and inserts the table behind the version token. For ps_3_0 it also replaces the
// usage tokens of the input declarations with ones read from the source text, matched by register
// number. A failure at any step returns false with a message and leaves the bytecode empty.
constexpr uint32_t kCommentOpcode = 0xFFFEu;
constexpr uint32_t kEndToken = 0x0000FFFFu;
constexpr uint32_t kDclOpcode = 0x1Fu;
constexpr uint32_t kInputRegister = 1;

struct SUsage {
    const char* szName;
    uint32_t uUsage;
};

// Declaration usages by their assembly names (longest names first where one
// is the start of another).
constexpr SUsage kUsages[] = {
    {"positiont", 9}, {"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},
    {"psize", 4},     {"texcoord", 5}, {"tangent", 6},     {"binormal", 7},     {"tessfactor", 8},
    {"color", 10},    {"fog", 11},     {"depth", 12},      {"sample", 13},
};

// Usage tokens of the ps_3_0 input declarations of the source, by input register.
std::map<uint32_t, uint32_t> InputUsages(std::string_view source) {
    std::map<uint32_t, uint32_t> usages;
    while (!source.empty()) {
        const size_t uEnd = source.find('\n');
        std::string_view line = source.substr(0, uEnd);
        source = uEnd == std::string_view::npos ? std::string_view() : source.substr(uEnd + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.starts_with("dcl_")) continue;
        line.remove_prefix(4);
        for (const SUsage& usage : kUsages) {
            const size_t uLength = std::strlen(usage.szName);
            // The first name that is a prefix wins, so "positiont" has to stand before "position":
            // the shorter name would match first and leave a "t" where the register is expected.
            if (line.substr(0, uLength) != usage.szName) continue;
            size_t uAt = uLength;
            uint32_t uIndex = 0;
            while (uAt < line.size() && line[uAt] >= '0' && line[uAt] <= '9')
                uIndex = uIndex * 10 + static_cast<uint32_t>(line[uAt++] - '0');
            while (uAt < line.size() && (line[uAt] == ' ' || line[uAt] == '\t')) ++uAt;
            if (uAt + 1 >= line.size() || line[uAt] != 'v') break;
            uint32_t uRegister = 0;
            ++uAt;
            bool bDigits = false;
            while (uAt < line.size() && line[uAt] >= '0' && line[uAt] <= '9') {
                uRegister = uRegister * 10 + static_cast<uint32_t>(line[uAt++] - '0');
                bDigits = true;
            }
            // "dcl_texcoord2 v3" stores 0x80020005 under register 3: bit 31 marks a parameter
            // token, the index 2 sits from bit 16 and the usage 5 in the low bits. The index field
            // has four bits, so an index above 15 is not recorded.
            if (bDigits && uIndex < 16) usages[uRegister] = 0x80000000u | usage.uUsage | (uIndex << 16);
            break;
        }
    }
    return usages;
}

// Rewrites the usage token of every input declaration of a ps_3_0 shader
// from the source.
void MendPixelInputs(std::vector<uint32_t>& tokens, std::string_view source) {
    const std::map<uint32_t, uint32_t> usages = InputUsages(source);
    size_t i = 1;
    while (i < tokens.size() && tokens[i] != kEndToken) {
        const uint32_t uToken = tokens[i];
        // A comment holds its length in bits 16 to 30. Its payload has to be jumped over whole,
        // since data in it could look like a declaration or the end token.
        if ((uToken & 0xFFFFu) == kCommentOpcode) {
            i += 1 + ((uToken >> 16) & 0x7FFFu);
            continue;
        }
        // Bits 24 to 27 count the tokens after the instruction token, so the step to the next
        // instruction is one more than this.
        const size_t uLength = (uToken >> 24) & 0x0Fu;
        if ((uToken & 0xFFFFu) == kDclOpcode && uLength >= 2 && i + 2 < tokens.size()) {
            const uint32_t uDest = tokens[i + 2];
            // The register type is split: its low three bits are bits 28 to 30, its high two bits
            // are bits 11 and 12. For v3 the destination 0x900F0003 gives type 1 and register 3,
            // while a sampler declaration gives type 10 and is left as it is.
            const uint32_t uType = ((uDest >> 28) & 7u) | ((uDest >> 8) & 0x18u);
            const auto found = usages.find(uDest & 0x7FFu);
            if (uType == kInputRegister && found != usages.end()) tokens[i + 1] = found->second;
        }
        i += 1 + uLength;
    }
}

}  // namespace

bool AssembleShader(std::string_view source, std::vector<uint8_t>& bytecode, std::string& error) {
    bytecode.clear();
    CConstantDeclarations declarations;
    if (!declarations.Parse(source, error)) return false;
    const std::string text(source);
    const MOJOSHADER_parseData* pData =
        MOJOSHADER_assemble("shader", text.c_str(), static_cast<unsigned>(text.size()), nullptr, 0, nullptr, 0, nullptr,
                            0, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (pData == nullptr) {
        error = "the assembler failed";
        return false;
    }
    // The smallest acceptable output is 8 bytes, a version token and an end token; a length that
    // is no multiple of 4 could not be copied into whole tokens.
    if (pData->error_count > 0 || pData->output == nullptr || pData->output_len < 8 || pData->output_len % 4 != 0) {
        error = pData->error_count > 0 ? "line " + std::to_string(pData->errors[0].error_position) + ": " +
                                             (pData->errors[0].error ? pData->errors[0].error : "error")
                                       : "the assembler wrote no code";
        // The message is built before this call because the error text belongs to the parse data.
        MOJOSHADER_freeParseData(pData);
        return false;
    }
    std::vector<uint32_t> tokens(static_cast<size_t>(pData->output_len) / 4);
    std::memcpy(tokens.data(), pData->output, static_cast<size_t>(pData->output_len));
    MOJOSHADER_freeParseData(pData);

    const uint32_t uVersion = tokens[0];
    if (uVersion == 0xFFFF0300u) MendPixelInputs(tokens, source);
    const std::vector<uint32_t> table = declarations.WriteTable(uVersion);
    // The comment's length field has 15 bits, so the table can have at most 0x7FFF tokens besides
    // the comment token itself.
    if (table.size() > 1 + 0x7FFFu) {
        error = "the constant table is too large";
        return false;
    }
    tokens.insert(tokens.begin() + 1, table.begin(), table.end());
    bytecode.resize(tokens.size() * 4);
    std::memcpy(bytecode.data(), tokens.data(), bytecode.size());
    return true;
}

}  // namespace tools::shader
