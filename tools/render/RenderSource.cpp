// Reading render-file sources.
#include "tools/render/RenderSource.h"

#include <cerrno>
#include <cstdlib>

#include "tools/render/AnimationSource.h"
#include "tools/render/FigureSource.h"
#include "tools/render/FontWriter.h"
#include "tools/render/LightSetSource.h"
#include "tools/render/ModelSource.h"
#include "tools/render/ParticleSource.h"

namespace tools::render {

namespace {

// Turns the text of a render-file source into the bytes of the file. SplitLines cuts the text into
// numbered lines of words, and a CReader over one line checks counts and ranges and words the
// error messages. The texture, shader-pack and font parsers here walk those lines and fill a
// source structure, where a word that opens a record makes later words apply to it.
// BuildRenderFile picks the parser by the first word and passes its result to the matching writer.
// Parsing stops at the first error.
struct SLine {
    uint32_t uNumber = 0;
    std::vector<std::string> words;
};

// Drops blank and comment lines but still counts them, so each returned line has at least one word
// and its number in the text. Callers rely on this when they read words[0] without a check.
std::vector<SLine> SplitLines(std::string_view text) {
    std::vector<SLine> lines;
    uint32_t uNumber = 0;
    while (!text.empty()) {
        const size_t uEnd = text.find('\n');
        std::string_view line = text.substr(0, uEnd);
        // A last line without a newline leaves the text empty, which ends the loop.
        text = uEnd == std::string_view::npos ? std::string_view() : text.substr(uEnd + 1);
        ++uNumber;
        line = line.substr(0, line.find('#'));
        SLine parsed{uNumber, {}};
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            const size_t uStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            // Trailing blanks end the scan with i equal to uStart, so no empty word is added.
            if (i > uStart) parsed.words.emplace_back(line.substr(uStart, i - uStart));
        }
        if (!parsed.words.empty()) lines.push_back(std::move(parsed));
    }
    return lines;
}

// The word must be a number from end to end and lie between iMin and iMax, both included. A "0x"
// prefix selects base 16 whatever iBase says, while iBase 16 also takes bare digits such as "ff".
// out is set only on success.
bool Number(const std::string& word, int iBase, int64_t iMin, int64_t iMax, int64_t& out) {
    errno = 0;
    char* pEnd = nullptr;
    const long long value = std::strtoll(word.c_str(), &pEnd, word.rfind("0x", 0) == 0 ? 16 : iBase);
    if (errno != 0 || pEnd == word.c_str() || *pEnd != 0 || value < iMin || value > iMax) return false;
    out = value;
    return true;
}

// Reads one line for a parser. Its checks return true or set the message and return false, so they
// chain with "&&" and the first failure decides the message. It holds references only, so the line
// and the error string must outlive it.
class CReader {
public:
    CReader(const SLine& line, std::string& error) : m_line(line), m_error(error) {}
    bool Fail(const std::string& message) {
        m_error = "line " + std::to_string(m_line.uNumber) + ": " + message;
        return false;
    }
    // The key itself is not counted: Count(2) wants three words.
    bool Count(size_t uCount) {
        return m_line.words.size() == uCount + 1 ||
               Fail("'" + m_line.words[0] + "' takes " + std::to_string(uCount) + " values");
    }
    // Does not test i against the length of the line, so callers use Count first or loop up to the
    // number of words.
    bool Word(size_t i, int iBase, int64_t iMin, int64_t iMax, int64_t& out) {
        return Number(m_line.words[i], iBase, iMin, iMax, out) || Fail("bad number '" + m_line.words[i] + "'");
    }
    bool Unsigned(size_t i, uint32_t& out, int iBase = 10) {
        int64_t value = 0;
        if (!Word(i, iBase, 0, 0xFFFFFFFFll, value)) return false;
        out = static_cast<uint32_t>(value);
        return true;
    }
    bool Signed(size_t i, int32_t& out) {
        int64_t value = 0;
        if (!Word(i, 10, INT32_MIN, INT32_MAX, value)) return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    // Hex bytes from word i on.
    bool Bytes(size_t uFrom, std::vector<uint8_t>& out) {
        // Bytes are appended, so long data can be spread over several lines.
        for (size_t i = uFrom; i < m_line.words.size(); ++i) {
            int64_t value = 0;
            if (!Word(i, 16, 0, 255, value)) return false;
            out.push_back(static_cast<uint8_t>(value));
        }
        return true;
    }
    // RRGGBBAA pixels from word i on.
    bool Pixels(size_t uFrom, std::vector<uint8_t>& out) {
        for (size_t i = uFrom; i < m_line.words.size(); ++i) {
            int64_t value = 0;
            // The length test makes leading zeros necessary: "FF" is not a pixel. The message here
            // replaces the one from Word.
            if (m_line.words[i].size() != 8 || !Word(i, 16, 0, 0xFFFFFFFFll, value)) {
                return Fail("bad pixel '" + m_line.words[i] + "' (RRGGBBAA)");
            }
            // Emits the highest byte first, so "FF804020" gives FF, 80, 40, 20, which is red,
            // green, blue, alpha.
            for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
        }
        return true;
    }
    const std::string& Key() const { return m_line.words[0]; }

private:
    const SLine& m_line;
    std::string& m_error;
};

// The kind must stand alone on its line; "texture x" is refused. An empty source fails here as
// well.
bool StartsWithKind(const std::vector<SLine>& lines, const char* szKind, std::string& error) {
    if (!lines.empty() && lines[0].words.size() == 1 && lines[0].words[0] == szKind) return true;
    error = std::string("the source does not start with '") + szKind + "'";
    return false;
}

}  // namespace

// Header words are recognised before the mode is looked at, so they may also follow pixel data.
// None of them is a valid hexadecimal number, so they cannot be mistaken for data.
bool ParseTextureSource(std::string_view text, STextureSource& source, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    if (!StartsWithKind(lines, "texture", error)) return false;
    // 0: header words; 1: pixels of the last level; 2: raw bytes of the last level.
    int iMode = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        CReader reader(lines[i], error);
        const std::string& key = reader.Key();
        bool bOk = true;
        if (key == "name") {
            bOk = reader.Count(1);
            if (bOk) source.name = lines[i].words[1];
        } else if (key == "value") {
            bOk = reader.Count(1) && reader.Unsigned(1, source.uValue);
        } else if (key == "format") {
            uint32_t uClass = 0;
            uint32_t uKind = 0;
            bOk = reader.Count(2) && reader.Unsigned(1, uClass) && reader.Unsigned(2, uKind);
            // Without this check a class above 0xFFFF would spill into the kind's bits below.
            // Class 2 and kind 3 give 0x00030002.
            if (bOk && (uClass > 0xFFFF || uKind > 0xFFFF)) bOk = reader.Fail("class and kind are 16-bit");
            source.uFormatCode = uClass | (uKind << 16);
        } else if (key == "size") {
            bOk = reader.Count(2) && reader.Unsigned(1, source.uWidth) && reader.Unsigned(2, source.uHeight);
        } else if (key == "levelcount") {
            uint32_t uCount = 0;
            bOk = reader.Count(1) && reader.Unsigned(1, uCount);
            // The count is kept as a signed 32-bit number, so the top bit has to be clear.
            if (bOk && uCount > 0x7FFFFFFF) bOk = reader.Fail("level count too large");
            source.iLevelCount = static_cast<int32_t>(uCount);
        } else if (key == "nopixels") {
            bOk = reader.Count(0);
            source.bNoPixels = true;
        } else if (key == "level" || key == "raw") {
            bOk = reader.Count(0);
            // Added before iMode leaves 0, so levels.back() exists whenever a data line is read.
            source.levels.emplace_back();
            iMode = key == "level" ? 1 : 2;
        } else if (iMode == 1) {
            // Data lines have no key, so reading starts at word 0. An unknown word after "level"
            // is therefore reported as a bad pixel.
            bOk = reader.Pixels(0, source.levels.back().rgba);
        } else if (iMode == 2) {
            bOk = reader.Bytes(0, source.levels.back().raw);
        } else {
            bOk = reader.Fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    return true;
}

bool ParseShaderPackSource(std::string_view text, SShaderPackSource& source, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    if (!StartsWithKind(lines, "shaderpack", error)) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        CReader reader(lines[i], error);
        const std::string& key = reader.Key();
        bool bOk = true;
        if (key == "program") {
            bOk = reader.Count(0);
            source.programs.emplace_back();
        } else if (key == "vertex" || key == "pixel") {
            // Code belongs to the newest program, so one has to be open before back() is used.
            if (source.programs.empty()) return reader.Fail("'" + key + "' before any 'program'");
            SShaderProgramSource& program = source.programs.back();
            // Starts at word 1 to pass over the key. Repeated lines add to the same code.
            bOk = reader.Bytes(1, key == "vertex" ? program.vertexCode : program.pixelCode);
        } else if (key == "select") {
            SShaderSelectionSource selection;
            // Key and mask are hexadecimal even without "0x", so "10" means 16, while the program
            // index is decimal and may be negative.
            bOk = reader.Count(3) && reader.Unsigned(1, selection.uKey, 16) &&
                  reader.Unsigned(2, selection.uMask, 16) && reader.Signed(3, selection.iProgram);
            source.selections.push_back(selection);
        } else if (key == "default") {
            bOk = reader.Count(1) && reader.Signed(1, source.iDefaultProgram);
        } else if (key == "constant") {
            uint32_t uKind = 0;
            SShaderConstantSource constant;
            bOk = reader.Count(3) && reader.Unsigned(1, uKind) && reader.Unsigned(3, constant.uId);
            // uKind indexes the constants array below, so its range is checked before it is used.
            if (bOk && uKind >= kShaderConstantKinds) bOk = reader.Fail("constant kinds are 0, 1 and 2");
            constant.name = lines[i].words[2];
            if (bOk) source.constants[uKind].push_back(constant);
        } else {
            bOk = reader.Fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    return true;
}

bool ParseFontSource(std::string_view text, SFontSource& source, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    if (!StartsWithKind(lines, "font", error)) return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        CReader reader(lines[i], error);
        const std::string& key = reader.Key();
        const std::vector<std::string>& words = lines[i].words;
        bool bOk = true;
        if (key == "texture") {
            bOk = reader.Count(1);
            if (bOk) source.texture = words[1];
        } else if (key == "reference") {
            // A reference line before the first table belongs to the font itself, and later ones
            // to the newest table.
            std::vector<uint8_t>& bytes = source.tables.empty() ? source.reference : source.tables.back().reference;
            bOk = reader.Bytes(1, bytes);
        } else if (key == "table") {
            SFontTableSource table;
            bOk =
                reader.Count(3) && reader.Unsigned(2, table.uTextureWidth) && reader.Unsigned(3, table.uTextureHeight);
            table.name = words[1];
            source.tables.push_back(table);
        } else if (key == "range" || key == "glyph" || key == "map") {
            if (source.tables.empty()) return reader.Fail("'" + key + "' before any 'table'");
            SFontTableSource& table = source.tables.back();
            if (key == "range") {
                bOk = reader.Count(2) && reader.Unsigned(1, table.uFirstCode) && reader.Unsigned(2, table.uCodeCount);
            } else if (key == "glyph") {
                uint32_t au[4] = {};
                bOk = reader.Count(4);
                // Stops at the first bad value, so the message names that one.
                for (size_t k = 0; bOk && k < 4; ++k) {
                    bOk = reader.Unsigned(k + 1, au[k]);
                    if (bOk && au[k] > 0xFFFF) bOk = reader.Fail("glyph values are 16-bit");
                }
                table.glyphs.push_back({uint16_t(au[0]), uint16_t(au[1]), uint16_t(au[2]), uint16_t(au[3])});
            } else {
                // Takes as many entries as the line has and appends them, so a map can run over
                // several lines. The number of entries is not compared with uCodeCount here.
                for (size_t k = 1; bOk && k < words.size(); ++k) {
                    uint32_t uEntry = 0;
                    bOk = reader.Unsigned(k, uEntry);
                    if (bOk && uEntry > 0xFFFF) bOk = reader.Fail("map entries are 16-bit");
                    table.map.push_back(uint16_t(uEntry));
                }
            }
        } else {
            bOk = reader.Fail("unknown word '" + key + "'");
        }
        if (!bOk) return false;
    }
    return true;
}

// Splits the text once to find the kind; the chosen parser then reads the whole text again,
// including the first line. Some writers can fail and return a bool with a message, while the
// others return the bytes directly. When parsing fails, no writer runs and out is left alone.
bool BuildRenderFile(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    const std::vector<SLine> lines = SplitLines(text);
    // An empty source gives an empty kind, which matches nothing and ends in the message at the
    // bottom.
    const std::string kind = lines.empty() ? std::string() : lines[0].words[0];
    if (kind == "texture") {
        STextureSource source;
        return ParseTextureSource(text, source, error) && WriteTexture(source, out, error);
    }
    if (kind == "shaderpack") {
        SShaderPackSource source;
        if (!ParseShaderPackSource(text, source, error)) return false;
        out = WriteShaderPack(source);
        return true;
    }
    if (kind == "model") {
        SModelSource source;
        return ParseModelSource(text, source, error) && WriteModel(source, out, error);
    }
    if (kind == "figure") {
        SModelSource source;
        // A figure has its own parser but fills the same SModelSource as a model, so both share
        // WriteModel.
        return ParseFigureSource(text, source, error) && WriteModel(source, out, error);
    }
    if (kind == "lights") {
        SLightSetSource source;
        if (!ParseLightSetSource(text, source, error)) return false;
        out = WriteLightSet(source);
        return true;
    }
    if (kind == "cameras") {
        SCameraAnimationSource source;
        if (!ParseCameraAnimationSource(text, source, error)) return false;
        out = WriteCameraAnimation(source);
        return true;
    }
    if (kind == "skeletalanimation") {
        SSkeletalAnimationSource source;
        if (!ParseSkeletalAnimationSource(text, source, error)) return false;
        out = WriteSkeletalAnimation(source);
        return true;
    }
    if (kind == "font") {
        SFontSource source;
        if (!ParseFontSource(text, source, error)) return false;
        out = WriteFont(source);
        return true;
    }
    if (kind == "particles") {
        SParticleSystemSource source;
        return ParseParticleSource(text, source, error) && WriteParticleSystem(source, out, error);
    }
    error = "unknown render-file kind '" + kind +
            "' (texture, shaderpack, model, figure, lights, cameras, skeletalanimation, font, particles)";
    return false;
}

}  // namespace tools::render
