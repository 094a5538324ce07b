// The readable character-class source: its parser and the ".bqvad" writer.
#include "tools/charclass/CharClassSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/common/RecordWriter.h"
#include "tools/level/SourceWords.h"

namespace tools::charclass {

namespace {

using tools::level::ToInt32;

// Works in two separate steps that share only an SCharClassSource. ParseCharClassSource cuts the
// text into lines, and ParseLine appends what each one describes to that structure, with SParser
// remembering where following "prop" and "event" lines belong. WriteCharClassFile then walks the
// finished structure in the fixed order of the file, using SWriter for the nested property and
// event lists. Parsing is therefore sensitive to line order, while the written order of the
// sections does not depend on it.
bool ToByte(const std::string& word, uint8_t* pOut) {
    long long value = 0;
    if (!tools::level::ToInteger(word, 0, 255, &value)) return false;
    *pOut = uint8_t(value);
    return true;
}

// The state of the parse: which block a "prop" line joins.
struct SParser {
    SCharClassSource* pSource = nullptr;
    // Points into a vector inside the source, or is null where no property may follow. Appending
    // to a vector can move its elements, so a branch that grows one holding the current target
    // must also set this pointer anew or clear it.
    std::vector<SProp>* pProps = nullptr;
    // While set, event lines go to this set; when null they go to the last animation. Only an
    // "anim" line clears it.
    SEventSet* pEventSet = nullptr;
};

bool ParseLine(SParser& parser, const std::vector<std::string>& words, std::string* pError) {
    SCharClassSource& source = *parser.pSource;
    const std::string& kind = words[0];
    const size_t n = words.size();
    auto fail = [&](const char* szWhat) {
        *pError = szWhat;
        return false;
    };
    if (kind == "header") {
        if (n != 2) return fail("header needs one word");
        source.header = words[1];
    } else if (kind == "class") {
        if (n < 2 || n > 3) return fail("class needs a name and at most a secondary name");
        source.name = words[1];
        source.secondary = n == 3 ? words[2] : "";
        // The class block stays open for properties until another line redirects or clears the
        // target; "header" and "trailer" lines leave it alone.
        parser.pProps = &source.props;
    } else if (kind == "component") {
        SComponent component;
        // The word count is tested first so that the short-circuit keeps words[3] and words[4]
        // from being read on a short line. The other branches rely on the same order.
        if (n != 5 || !ToInt32(words[3], &component.iPriority) ||
            !tools::level::ToFloat(words[4], &component.fFrequency)) {
            return fail("component needs key, class, priority and frequency");
        }
        component.key = words[1];
        component.className = words[2];
        source.components.push_back(component);
        // A component has no properties of its own, so a "prop" directly after it is refused until
        // a "startup" line opens a block.
        parser.pProps = nullptr;
    } else if (kind == "startup") {
        if (source.components.empty()) return fail("startup before any component");
        SStartup startup;
        if (n != 4 || !ToByte(words[2], &startup.uOnce) || !ToByte(words[3], &startup.uDeferred)) {
            return fail("startup needs message, once and deferred");
        }
        startup.message = words[1];
        auto& startups = source.components.back().startups;
        startups.push_back(startup);
        // The address is taken after the push, from the stored element, because the local startup
        // is only a copy.
        parser.pProps = &startups.back().props;
    } else if (kind == "anim") {
        SAnim anim;
        // Thirteen words are the keyword and twelve fields. The byte fields accept 0 to 255, and a
        // larger value is refused instead of wrapped.
        if (n != 13 || !ToInt32(words[2], &anim.iFrames) || !ToInt32(words[4], &anim.iPriority) ||
            !ToByte(words[5], &anim.uFlag) || !ToByte(words[6], &anim.uOptionA) || !ToByte(words[7], &anim.uOptionB) ||
            !tools::level::ToFloat(words[8], &anim.fBlendTime) || !ToByte(words[9], &anim.uOptionC) ||
            !ToByte(words[10], &anim.uOptionD)) {
            return fail(
                "anim needs name, frames, resource, priority, flag, options A B, blend, options C D, next, group");
        }
        anim.name = words[1];
        anim.resource = words[3];
        anim.next = words[11];
        anim.group = words[12];
        source.anims.push_back(anim);
        parser.pProps = nullptr;
        // Leaving the event set here makes the events that follow belong to the new animation.
        parser.pEventSet = nullptr;
    } else if (kind == "track") {
        if (source.anims.empty() || n != 2) return fail("track needs a name after an anim");
        // Tracks join the last animation even when an "eventset" line came in between, since only
        // events look at the open set.
        source.anims.back().tracks.push_back(STrack{words[1], {}});
        parser.pProps = nullptr;
    } else if (kind == "range") {
        if (source.anims.empty() || source.anims.back().tracks.empty()) return fail("range before any track");
        SRange range;
        if (n != 3 || !ToInt32(words[1], &range.iStart) || !ToInt32(words[2], &range.iEnd)) {
            return fail("range needs start and end");
        }
        auto& ranges = source.anims.back().tracks.back().ranges;
        ranges.push_back(range);
        parser.pProps = &ranges.back().props;
    } else if (kind == "event") {
        SEvent event;
        if (n != 3 || !ToInt32(words[1], &event.iFrame)) return fail("event needs frame and name");
        event.name = words[2];
        std::vector<SEvent>* pEvents = nullptr;
        // An open event set takes precedence over the last animation, which is why "eventset"
        // lines also work in a source without animations.
        if (parser.pEventSet != nullptr) pEvents = &parser.pEventSet->events;
        else if (!source.anims.empty()) pEvents = &source.anims.back().events;
        else return fail("event before any anim or eventset");
        pEvents->push_back(event);
        parser.pProps = &pEvents->back().props;
    } else if (kind == "bank") {
        if (n != 2) return fail("bank needs a name");
        source.banks.push_back(words[1]);
        parser.pProps = nullptr;
    } else if (kind == "eventset") {
        if (n != 2) return fail("eventset needs an animation name");
        source.eventSets.push_back(SEventSet{words[1], {}});
        // This pointer stays valid while events are added, because only another "eventset" line
        // grows the vector, and that line replaces the pointer.
        parser.pEventSet = &source.eventSets.back();
        parser.pProps = nullptr;
    } else if (kind == "trailer") {
        source.bTrailer = true;
    } else if (kind == "prop") {
        if (parser.pProps == nullptr) return fail("prop outside a block");
        // The value may be missing at this stage; whether it is required depends on the letter and
        // is checked below.
        if (n < 3 || n > 4 || words[2].size() != 1) return fail("prop needs name, letter and value");
        SProp prop{words[1], words[2][0], n == 4 ? words[3] : ""};
        const char c = prop.letter;
        // The parsed numbers serve only to validate. The property keeps its text, and the writer
        // converts it again.
        int32_t iValue = 0;
        float fValue = 0.0f;
        // A 'b' property accepts a full integer here; the writer reduces it to 0 or 1, so "5" is
        // stored as 1.
        if ((c == 'i' || c == 'b') && (n != 4 || !ToInt32(prop.value, &iValue))) return fail("prop needs an integer");
        if (c == 'f' && (n != 4 || !tools::level::ToFloat(prop.value, &fValue))) return fail("prop needs a number");
        // The test is on the number of words, not on length, so a quoted empty text passes.
        if ((c == 's' || c == 'c') && n != 4) return fail("prop needs a text");
        parser.pProps->push_back(prop);
    } else {
        return fail("unknown line");
    }
    return true;
}

// The writer's byte sink, with the class's property blocks.
struct SWriter : tools::SRecordWriter {
    // Writes the number of properties, then for each its name, its letter as one byte and a value
    // whose form depends on the letter. False means a text was refused, with the reason left in
    // the writer's error.
    bool Props(const std::vector<SProp>& props) {
        Int(int32_t(props.size()));
        for (const SProp& prop : props) {
            if (!Text(prop.name)) return false;
            Byte(uint8_t(prop.letter));
            switch (prop.letter) {
                case 'f': {
                    float fValue = 0.0f;
                    // The result is not checked because ParseLine has already refused 'f' values
                    // that do not convert. A source filled in by other code must keep to the same
                    // rule.
                    tools::level::ToFloat(prop.value, &fValue);
                    Float(fValue);
                    break;
                }
                case 'i': Int(int32_t(std::strtoll(prop.value.c_str(), nullptr, 10))); break;
                case 'b': Byte(std::strtoll(prop.value.c_str(), nullptr, 10) != 0 ? 1 : 0); break;
                case 's':
                    if (!Text(prop.value)) return false;
                    break;
                case 'c':
                    // These bytes are preceded by their length and bypass Text, so the length
                    // limit on texts does not apply to them.
                    Int(int32_t(prop.value.size()));
                    pOut->insert(pOut->end(), prop.value.begin(), prop.value.end());
                    break;
                // With another letter the record ends after the letter byte; a value given in the
                // source is not written.
                default: break;
            }
        }
        return true;
    }
    // An event is its frame, its name and a property block, in the same form for animations and
    // for event sets.
    bool Events(const std::vector<SEvent>& events) {
        Int(int32_t(events.size()));
        for (const SEvent& event : events) {
            Int(event.iFrame);
            if (!Text(event.name) || !Props(event.props)) return false;
        }
        return true;
    }
};

}  // namespace

bool ParseCharClassSource(const std::string& text, SCharClassSource* pOut, std::string* pError) {
    *pOut = SCharClassSource();
    SParser parser;
    parser.pSource = pOut;
    size_t start = 0;
    int lineNumber = 0;
    // The comparison includes equality so that empty text or a final newline still yields one
    // last, blank line. For "a\nb", of size 3, start goes 0, 2, 4 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the carriage return of Windows line endings, which would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNumber;
        start = end + 1;
        std::vector<std::string> words;
        std::string error;
        // Lines without words are skipped here because ParseLine reads words[0] unconditionally.
        if (!tools::level::SplitWords(line, &words, &error) || (!words.empty() && !ParseLine(parser, words, &error))) {
            *pError = "line " + std::to_string(lineNumber) + ": " + error;
            return false;
        }
    }
    return true;
}

bool WriteCharClassFile(const SCharClassSource& source, std::vector<uint8_t>* pOut, std::string* pError) {
    // The caller's vector is written to directly, so a failure further on leaves a partial file in
    // it; the content counts only when the result is true.
    pOut->clear();
    // The header goes out as raw characters without a length or terminator, so a different size
    // would shift everything behind it.
    if (source.header.size() != 8) {
        *pError = "header must have 8 characters";
        return false;
    }
    SWriter w;
    w.pOut = pOut;
    pOut->insert(pOut->end(), source.header.begin(), source.header.end());
    // From here on bOk carries the first failure to the end: the short-circuits and loop
    // conditions skip later sections, and the return value reports it.
    bool bOk = w.Text(source.name) && w.Text(source.secondary) && w.Props(source.props);
    if (bOk) w.Int(int32_t(source.components.size()));
    for (size_t i = 0; bOk && i < source.components.size(); ++i) {
        const SComponent& component = source.components[i];
        bOk = w.Text(component.key) && w.Text(component.className);
        if (!bOk) break;
        w.Int(component.iPriority);
        w.Float(component.fFrequency);
        w.Int(int32_t(component.startups.size()));
        for (const SStartup& startup : component.startups) {
            bOk = bOk && w.Text(startup.message);
            if (!bOk) break;
            w.Byte(startup.uOnce);
            w.Byte(startup.uDeferred);
            // A failure here ends the loop at the next startup's check, or the outer loop through
            // its condition.
            bOk = w.Props(startup.props);
        }
    }
    if (bOk) w.Int(int32_t(source.anims.size()));
    for (size_t i = 0; bOk && i < source.anims.size(); ++i) {
        const SAnim& anim = source.anims[i];
        bOk = w.Text(anim.name);
        if (!bOk) break;
        w.Int(anim.iFrames);
        bOk = w.Text(anim.resource);
        if (!bOk) break;
        w.Int(anim.iPriority);
        w.Byte(anim.uFlag);
        w.Byte(anim.uOptionA);
        w.Byte(anim.uOptionB);
        w.Float(anim.fBlendTime);
        w.Byte(anim.uOptionC);
        w.Byte(anim.uOptionD);
        bOk = w.Text(anim.next) && w.Text(anim.group);
        if (!bOk) break;
        w.Int(int32_t(anim.tracks.size()));
        for (const STrack& track : anim.tracks) {
            bOk = bOk && w.Text(track.name);
            if (!bOk) break;
            w.Int(int32_t(track.ranges.size()));
            for (const SRange& range : track.ranges) {
                w.Int(range.iStart);
                w.Int(range.iEnd);
                // The loop has no early exit: after a failure the range numbers are still
                // appended, but bOk stays false and the result is reported as failed.
                bOk = bOk && w.Props(range.props);
            }
        }
        bOk = bOk && w.Events(anim.events);
    }
    // The trailer holds both lists or is absent altogether. A source with one bank and no event
    // sets writes a count of 1, the bank, and then a count of 0.
    if (bOk && (source.bTrailer || !source.banks.empty() || !source.eventSets.empty())) {
        w.Int(int32_t(source.banks.size()));
        for (const std::string& bank : source.banks) {
            bOk = bOk && w.Text(bank);
            // A zero byte follows each bank name; the source has no way to set it.
            w.Byte(0);
        }
        w.Int(int32_t(source.eventSets.size()));
        for (const SEventSet& set : source.eventSets) bOk = bOk && w.Text(set.anim) && w.Events(set.events);
    }
    // Past the header check, failures come from a refused text, and the writer has kept its
    // message.
    if (!bOk) *pError = w.error;
    return bOk;
}

}  // namespace tools::charclass
