// Parsing scene-description sources and writing ".bqvsd" files.
#include "tools/level/SceneSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/LittleEndian.h"
#include "tools/level/SourceWords.h"

namespace tools::level {

namespace {

// Turns a scene source into file bytes in two separate steps. Parsing sends the words of each line
// through one dispatcher, which checks their number and values and appends a record to the list
// its keyword selects, so a list keeps the source order. Writing first checks the header and the
// texts, then emits the lists in the fixed file order, whatever order the keywords came in. The
// SSceneSource structure is all that passes between the two steps, so a caller may also fill or
// change it before writing.
bool ToByte(const std::string& word, uint8_t* pOut) {
    long long v = 0;
    if (!ToInteger(word, 0, 255, &v, 0)) return false;
    *pOut = uint8_t(v);
    return true;
}

// Takes 5, 6 or 13 words: the keyword and four required ones, then the reserved byte, then the
// seven numbers in words 6 to 12. Fields not given keep the defaults of SSceneModel. A failure can
// leave the model half filled, and the caller then drops it.
bool ParseModel(const std::vector<std::string>& words, SSceneModel* pModel) {
    if (words.size() != 5 && words.size() != 6 && words.size() != 13) return false;
    long long group = 0;
    pModel->name = words[1];
    if (!ToByte(words[2], &pModel->uRenderable) || !ToByte(words[3], &pModel->uRenderFlag2) ||
        !ToInteger(words[4], INT32_MIN, INT32_MAX, &group, 0))
        return false;
    pModel->iRenderGroup = int32_t(group);
    if (words.size() >= 6 && !ToByte(words[5], &pModel->uReserved)) return false;
    for (size_t i = 0; words.size() == 13 && i < 7; ++i) {
        if (!ToFloat(words[6 + i], &pModel->afValues[i])) return false;
    }
    return true;
}

// Reading words[0] relies on ForEachSourceLine, which skips lines without words. A record joins
// its list only after its whole line has passed.
bool ParseLine(const std::vector<std::string>& words, SSceneSource* pOut, std::string* pError) {
    const std::string& keyword = words[0];
    if (keyword == "header") {
        if (words.size() != 2 || words[1].size() != 8) {
            *pError = "header takes one word of 8 characters";
            return false;
        }
        pOut->header = words[1];
    } else if (keyword == "model" || keyword == "ignoredmodel") {
        SSceneModel model;
        if (!ParseModel(words, &model)) {
            *pError = keyword +
                      " takes a name, renderable, render flag 2 and render group, then optionally the reserved "
                      "byte and the seven numbers";
            return false;
        }
        (keyword == "model" ? pOut->models : pOut->ignoredModels).push_back(model);
    } else if (keyword == "light") {
        SSceneLight light;
        long long mask = 0;
        // The range spans the signed and the unsigned 32-bit numbers, so a mask can be written
        // either way: 0xFFFFFFFF reads as 4294967295, and -1 is cast to the same bits.
        if ((words.size() != 3 && words.size() != 4) || !ToInteger(words[2], INT32_MIN, UINT32_MAX, &mask, 0) ||
            (words.size() == 4 && !ToByte(words[3], &light.uReserved))) {
            *pError = "light takes a name, a mask and an optional reserved byte";
            return false;
        }
        light.name = words[1];
        light.uMask = uint32_t(mask);
        pOut->lights.push_back(light);
    } else if (keyword == "ignoredtext" || keyword == "lasttext") {
        if (words.size() != 2) {
            *pError = keyword + " takes one text";
            return false;
        }
        (keyword == "ignoredtext" ? pOut->ignoredTexts : pOut->lastTexts).push_back(words[1]);
    } else {
        *pError = "unknown keyword '" + keyword + "'";
        return false;
    }
    return true;
}

// A NUL inside the text would end the field early for a reader and shift everything after it, so
// it is refused like a text that is too long.
bool Fits(const std::string& text) { return text.size() <= kMaxSceneText && text.find('\0') == std::string::npos; }

void AppendFloat(std::vector<uint8_t>* pOut, float f) {
    // Copying the bits keeps the float's exact pattern. A cast would convert the value and turn
    // 1.0f into 1 instead of 0x3F800000.
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    AppendWord(pOut, u);
}

void AppendText(std::vector<uint8_t>* pOut, const std::string& text) {
    pOut->insert(pOut->end(), text.begin(), text.end());
    pOut->push_back(0);
}

// The count goes first and the records follow without padding; an empty list is just a zero count.
// The reserved byte lies between the two flags here, although the source line gives it after the
// render group.
void AppendModels(std::vector<uint8_t>* pOut, const std::vector<SSceneModel>& models) {
    AppendWord(pOut, uint32_t(models.size()));
    for (const SSceneModel& model : models) {
        AppendText(pOut, model.name);
        pOut->push_back(model.uRenderable);
        pOut->push_back(model.uReserved);
        pOut->push_back(model.uRenderFlag2);
        AppendWord(pOut, uint32_t(model.iRenderGroup));
        for (float f : model.afValues) AppendFloat(pOut, f);
    }
}

void AppendTexts(std::vector<uint8_t>* pOut, const std::vector<std::string>& texts) {
    AppendWord(pOut, uint32_t(texts.size()));
    for (const std::string& text : texts) AppendText(pOut, text);
}

}  // namespace

bool ParseSceneSource(const std::string& text, SSceneSource* pOut, std::string* pError) {
    *pOut = SSceneSource();
    // The target was reset just before, so a reused structure keeps nothing of an earlier source.
    // After a failure it holds the lines read before the bad one.
    const auto handle = [&](const std::vector<std::string>& words, std::string* pLineError) {
        return ParseLine(words, pOut, pLineError);
    };
    return ForEachSourceLine(text, handle, pError);
}

bool WriteSceneFile(const SSceneSource& source, std::vector<uint8_t>* pOut, std::string* pError) {
    if (source.header.size() != 8) {
        *pError = "the header is not 8 characters long";
        return false;
    }
    // Every text is checked before pOut is touched, so a failure leaves its old contents in place.
    // The pointers refer into source, which does not change here.
    std::vector<const std::string*> texts;
    for (const auto* pModels : {&source.models, &source.ignoredModels}) {
        for (const SSceneModel& model : *pModels) texts.push_back(&model.name);
    }
    for (const SSceneLight& light : source.lights) texts.push_back(&light.name);
    for (const std::string& text : source.ignoredTexts) texts.push_back(&text);
    for (const std::string& text : source.lastTexts) texts.push_back(&text);
    for (const std::string* pText : texts) {
        if (!Fits(*pText)) {
            *pError = "text '" + *pText + "' does not fit a text field";
            return false;
        }
    }
    pOut->assign(source.header.begin(), source.header.end());
    // The lists carry no tags, only counts, so a reader can tell them apart by position alone and
    // these calls must keep their order.
    AppendModels(pOut, source.models);
    AppendModels(pOut, source.ignoredModels);
    AppendTexts(pOut, source.ignoredTexts);
    AppendWord(pOut, uint32_t(source.lights.size()));
    for (const SSceneLight& light : source.lights) {
        AppendText(pOut, light.name);
        pOut->push_back(light.uReserved);
        AppendWord(pOut, light.uMask);
    }
    AppendTexts(pOut, source.lastTexts);
    return true;
}

}  // namespace tools::level
