// The bytecode check.
#include "platform/d3d9/ShaderCode.h"

#include <cstdio>

namespace d3d9 {

namespace {

// Walks shader code from the version token to the end token and stops with a reason at the first
// token that does not fit. Each length is compared with the tokens left before the walk reads or
// skips that far, so it stays inside uMaxTokens. A constant table met in a comment is read into
// the info on the way. After a failure the info may be partly filled, so only a true result makes
// it usable.
constexpr uint32_t kCommentOpcode = 0xFFFEu;

// The high half of the token gives the kind, the low half the version: 0xFFFE0200 is a vertex
// shader 2.0, 0xFFFF0300 a pixel shader 3.0.
bool KnownVersion(uint32_t uVersion, bool& bVertex) {
    const uint32_t uKind = uVersion >> 16;
    if (uKind != 0xFFFEu && uKind != 0xFFFFu) return false;
    bVertex = uKind == 0xFFFEu;
    const uint32_t uMajor = (uVersion >> 8) & 0xFF;
    const uint32_t uMinor = uVersion & 0xFF;
    return (uMajor == 2 && (uMinor == 0 || uMinor == 1)) || (uMajor == 3 && uMinor == 0);
}

std::string At(size_t uToken) {
    char szText[48];
    std::snprintf(szText, sizeof(szText), " (token %zu)", uToken);
    return szText;
}

}  // namespace

bool CShaderCode::Check(const uint32_t* pTokens, size_t uMaxTokens, SShaderCodeInfo& info, std::string& error) {
    info = SShaderCodeInfo();
    if (pTokens == nullptr || uMaxTokens < 2) {
        error = "shader code is empty";
        return false;
    }
    info.uVersion = pTokens[0];
    if (!KnownVersion(info.uVersion, info.bVertex)) {
        char szText[64];
        std::snprintf(szText, sizeof(szText), "unknown shader version token 0x%08X", info.uVersion);
        error = szText;
        return false;
    }
    size_t i = 1;
    while (i < uMaxTokens) {
        const uint32_t uToken = pTokens[i];
        if (uToken == kEndToken) {
            info.uTokenCount = i + 1;
            return true;
        }
        if ((uToken & 0xFFFFu) == kCommentOpcode) {
            const size_t uLength = (uToken >> 16) & 0x7FFFu;
            // The loop keeps i below uMaxTokens, so this subtraction cannot wrap.
            if ((uToken & 0x80000000u) != 0 || uLength > uMaxTokens - i - 1) {
                error = "comment runs past the end of the code" + At(i);
                return false;
            }
            // The tag takes the first comment token, so the table gets the other uLength - 1
            // tokens, four bytes each.
            if (uLength >= 1 && pTokens[i + 1] == CConstantTableReader::kFourCc) {
                if (info.bHasConstantTable) {
                    error = "second constant table" + At(i);
                    return false;
                }
                std::string tableError;
                if (!CConstantTableReader::Read(reinterpret_cast<const uint8_t*>(pTokens + i + 2), (uLength - 1) * 4,
                                                info.constantTable, tableError)) {
                    error = "bad constant table: " + tableError;
                    return false;
                }
                info.bHasConstantTable = true;
            }
            i += 1 + uLength;
            continue;
        }
        if ((uToken & 0x80000000u) != 0) {
            error = "parameter token where an instruction belongs" + At(i);
            return false;
        }
        // Bits 24 to 27 count the operand tokens: 0x02000001 has two, so the walk moves on by
        // three.
        const size_t uLength = (uToken >> 24) & 0x0Fu;
        if (uLength > uMaxTokens - i - 1) {
            error = "instruction runs past the end of the code" + At(i);
            return false;
        }
        // Every operand of an instruction is a parameter token.
        for (size_t j = 1; j <= uLength; ++j) {
            // These three opcodes define constants and carry raw values, where the top bit may be
            // clear: 1.0f is 0x3F800000.
            if ((pTokens[i + j] & 0x80000000u) == 0 && (uToken & 0xFFFFu) != 0x51u && (uToken & 0xFFFFu) != 0x30u &&
                (uToken & 0xFFFFu) != 0x2Fu) {
                error = "instruction operand without its parameter bit" + At(i + j);
                return false;
            }
        }
        i += 1 + uLength;
    }
    error = "no end token inside the code";
    return false;
}

}  // namespace d3d9
