// Shader translation through MojoShader.
#include "platform/d3d9/ShaderTranslator.h"

#include <mojoshader.h>

#include <cstring>

namespace d3d9 {

namespace {

// Replaces "#define <name> <target>" by "vec4 <name>;"; false when absent.
bool DetachOutput(std::string& sGlsl, const char* szTarget) {
    // The leading space and the line end make this match a whole target at the end of a line, not
    // the start of a longer name.
    const std::string sSuffix = std::string(" ") + szTarget + "\n";
    size_t uAt = 0;
    while ((uAt = sGlsl.find("#define ", uAt)) != std::string::npos) {
        const size_t uEnd = sGlsl.find('\n', uAt);
        if (uEnd == std::string::npos) return false;
        const std::string sLine = sGlsl.substr(uAt, uEnd + 1 - uAt);
        if (sLine.size() > sSuffix.size() &&
            sLine.compare(sLine.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0) {
            // The name lies between the 8 characters of "#define " and the suffix. For "#define
            // ps_oC0 gl_FragColor" and its line end, that is 28 - 8 - 14 = 6 characters: "ps_oC0".
            const std::string sName = sLine.substr(8, sLine.size() - 8 - sSuffix.size());
            sGlsl.replace(uAt, sLine.size(), "vec4 " + sName + ";\n");
            return true;
        }
        uAt = uEnd;
    }
    return false;
}

// Reads the name that stands for an output, or gives an empty string when there is none. It must
// run before DetachOutput, which removes the line it looks for.
std::string OutputName(const std::string& sGlsl, const char* szTarget) {
    const std::string sSuffix = std::string(" ") + szTarget + "\n";
    const size_t uEnd = sGlsl.find(sSuffix);
    if (uEnd == std::string::npos) return {};
    const size_t uStart = sGlsl.rfind("#define ", uEnd);
    if (uStart == std::string::npos) return {};
    return sGlsl.substr(uStart + 8, uEnd - uStart - 8);
}

// Adds text at the end of main (the last closing brace).
bool AppendToMain(std::string& sGlsl, const std::string& sText) {
    // This relies on main being the last function in the text.
    const size_t uBrace = sGlsl.rfind('}');
    if (uBrace == std::string::npos) return false;
    sGlsl.insert(uBrace, sText);
    return true;
}

const char* const kAlphaTest = R"(uniform int uAlphaFunc;
uniform int uAlphaRef;
bool AlphaPasses(float fAlpha)
{
    int a = int(floor(clamp(fAlpha, 0.0, 1.0) * 255.0 + 0.5));
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return a < uAlphaRef;
    if (uAlphaFunc == 3) return a == uAlphaRef;
    if (uAlphaFunc == 4) return a <= uAlphaRef;
    if (uAlphaFunc == 5) return a > uAlphaRef;
    if (uAlphaFunc == 6) return a != uAlphaRef;
    if (uAlphaFunc == 7) return a >= uAlphaRef;
    return true;
}
)";

// Lets main write the position to a plain variable and sets gl_Position from it at the end, moved
// by posFixup. The offset is multiplied by w because the later division by w would shrink it: x =
// 2, w = 4 and an offset of 0.01 give 2.04 / 4 = 0.51, which is 0.5 + 0.01.
bool PatchVertex(std::string& sGlsl) {
    const std::string sName = OutputName(sGlsl, "gl_Position");
    if (sName.empty() || !DetachOutput(sGlsl, "gl_Position")) return false;
    // The uniform goes where the define was, and so stays behind the #version line, which GLSL
    // wants first.
    const size_t uAt = sGlsl.find("vec4 " + sName + ";\n");
    sGlsl.insert(uAt, "uniform vec2 posFixup;\n");
    return AppendToMain(
        sGlsl, "\tgl_Position = " + sName + ";\n\tgl_Position.xy += vec2(posFixup.x, -posFixup.y) * gl_Position.w;\n");
}

// The text with the alpha test, and the one without it for draws with the test
// off (left empty when the shader writes no colour: the one text serves both).
bool PatchPixel(std::string& sGlsl, std::string& sUntested) {
    const std::string sName = OutputName(sGlsl, "gl_FragColor");
    if (sName.empty()) return true;  // writes no colour: nothing to test
    if (!DetachOutput(sGlsl, "gl_FragColor")) return false;
    // Copied after the output is detached but before the test goes in, so the two texts differ
    // only in the test.
    sUntested = sGlsl;
    if (!AppendToMain(sUntested, "\tgl_FragColor = " + sName + ";\n")) return false;
    const size_t uMain = sGlsl.find("void main()");
    if (uMain == std::string::npos) return false;
    // GLSL needs a function declared before its use, so the test goes in front of main.
    sGlsl.insert(uMain, kAlphaTest);
    // The test stands at the end of main because the final alpha is known only there.
    return AppendToMain(sGlsl, "\tif (!AlphaPasses(" + sName + ".a)) discard;\n\tgl_FragColor = " + sName + ";\n");
}

// The result indexes aiSlots and the location arrays, so it must stay within 0 to 2. Types other
// than int and bool count as float.
int UniformKind(MOJOSHADER_uniformType eType) {
    switch (eType) {
        case MOJOSHADER_UNIFORM_INT: return 1;
        case MOJOSHADER_UNIFORM_BOOL: return 2;
        default: return 0;
    }
}

}  // namespace

// Parses the code, patches the text and then copies the tables that the program glue needs. The
// shader is reset first, so nothing of an earlier translation remains. After a failure it may hold
// text but no uniforms, samplers or definitions.
bool CShaderTranslator::Translate(const uint32_t* pTokens, size_t uTokenCount, bool bVertex, STranslatedShader& shader,
                                  std::string& error) {
    shader = STranslatedShader();
    shader.bVertex = bVertex;
    const MOJOSHADER_parseData* pData =
        MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL, "main", reinterpret_cast<const unsigned char*>(pTokens),
                         static_cast<unsigned>(uTokenCount * 4), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    if (pData == nullptr) {
        error = "the translator failed";
        return false;
    }
    // Failures set the error and fall through instead of returning, so the parse data is freed at
    // the end in each case.
    bool bOk = false;
    if (pData->error_count > 0) {
        // Only the first of the translator's errors is reported.
        error = std::string("translator: ") + (pData->errors[0].error ? pData->errors[0].error : "error");
    } else if (pData->shader_type != (bVertex ? MOJOSHADER_TYPE_VERTEX : MOJOSHADER_TYPE_PIXEL)) {
        error = bVertex ? "not a vertex shader" : "not a pixel shader";
    } else if (pData->output == nullptr || pData->output_len <= 0) {
        error = "translator wrote no text";
    } else {
        // The text is copied, since the parse data that owns it is freed below.
        shader.sGlsl.assign(pData->output, static_cast<size_t>(pData->output_len));
        bOk = bVertex ? PatchVertex(shader.sGlsl) : PatchPixel(shader.sGlsl, shader.sGlslUntested);
        if (!bOk) error = "unexpected translator output";
    }
    if (bOk) {
        for (int i = 0; i < pData->uniform_count; ++i) {
            const MOJOSHADER_uniform& uniform = pData->uniforms[i];
            SShaderUniform entry;
            entry.iKind = UniformKind(uniform.type);
            entry.iRegister = uniform.index;
            // An array count of 0 means a single register, which still takes one slot. A single
            // float register and a float array of 4 make aiSlots[0] = 5.
            entry.iCount = uniform.array_count > 0 ? uniform.array_count : 1;
            entry.bConstant = uniform.constant != 0;
            shader.aiSlots[entry.iKind] += entry.iCount;
            // Entries keep the translator's order, on which the packing in Upload depends.
            shader.uniforms.push_back(entry);
        }
        for (int i = 0; i < pData->sampler_count; ++i)
            shader.samplers.push_back(
                {pData->samplers[i].index, pData->samplers[i].name ? pData->samplers[i].name : ""});
        if (bVertex) {
            for (int i = 0; i < pData->attribute_count; ++i) {
                const MOJOSHADER_attribute& attribute = pData->attributes[i];
                // An input that cannot be bound by name and usage is left out.
                if (attribute.name == nullptr || attribute.usage < 0 || attribute.index < 0 || attribute.index > 15)
                    continue;
                shader.attributes.push_back(
                    {static_cast<uint8_t>(attribute.usage), static_cast<uint8_t>(attribute.index), attribute.name});
            }
        }
        for (int i = 0; i < pData->constant_count; ++i) {
            const MOJOSHADER_constant& constant = pData->constants[i];
            SShaderDef def;
            def.iKind = UniformKind(constant.type);
            def.iRegister = constant.index;
            if (def.iKind == 0) std::memcpy(def.afValue, constant.value.f, sizeof(def.afValue));
            if (def.iKind == 1) std::memcpy(def.aiValue, constant.value.i, sizeof(def.aiValue));
            // A bool has one component, so the other three stay 0.
            if (def.iKind == 2) def.aiValue[0] = constant.value.b;
            shader.defs.push_back(def);
        }
    }
    MOJOSHADER_freeParseData(pData);
    return bOk;
}

}  // namespace d3d9
