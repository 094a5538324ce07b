// The readable source of a character-class file and its writer to the exact
// ".bqvad" layout (little-endian, no padding): an 8-byte header, name,
// secondary name, the class properties, the component definitions, the
// animations and, when the source has sound banks or extra event sets (or
// says "trailer"), the trailer.
//
// Source lines (words split at blanks; "..." quotes a word with blanks, one
// starting with "#" or an empty one; a word starting with "#" starts a comment):
//   header <8 characters>                     optional, default "BQVAD001"
//   class <name> [<secondary name>]
//   component <key> <class> <priority> <frequency Hz>
//   startup <message> <once 0|1> <deferred 0|1>
//   anim <name> <frames> <resource> <priority> <flag> <option A> <option B>
//        <blend time> <option C> <option D> <next action> <group>
//   track <name>
//   range <start> <end>
//   event <frame> <name>
//   bank <name>
//   eventset <animation>                      the events after it belong to the set
//   trailer                                   writes the trailer even when it is empty
//   prop <name> <letter> [<value>]            f, i, b (0|1), s (a word), c (a word, its
//                                             bytes); any other letter writes no value
// A "prop" line belongs to the block opened last: the class (before the first
// component), a start-up message, a range or an event. Texts longer than 127
// characters are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::charclass {

struct SProp {
    std::string name;
    char letter = 'i';
    std::string value;
};

struct SEvent {
    int32_t iFrame = 0;
    std::string name;
    std::vector<SProp> props;
};

struct SRange {
    int32_t iStart = 0;
    int32_t iEnd = 0;
    std::vector<SProp> props;
};

struct STrack {
    std::string name;
    std::vector<SRange> ranges;
};

struct SAnim {
    std::string name;
    int32_t iFrames = 0;
    std::string resource;
    int32_t iPriority = 0;
    uint8_t uFlag = 0, uOptionA = 0, uOptionB = 0, uOptionC = 0, uOptionD = 0;
    float fBlendTime = 0.0f;
    std::string next;
    std::string group;
    std::vector<STrack> tracks;
    std::vector<SEvent> events;
};

struct SStartup {
    std::string message;
    uint8_t uOnce = 0;
    uint8_t uDeferred = 0;
    std::vector<SProp> props;
};

struct SComponent {
    std::string key;
    std::string className;
    int32_t iPriority = 0;
    float fFrequency = 0.0f;
    std::vector<SStartup> startups;
};

struct SEventSet {
    std::string anim;
    std::vector<SEvent> events;
};

struct SCharClassSource {
    std::string header = "BQVAD001";
    std::string name;
    std::string secondary;
    std::vector<SProp> props;
    std::vector<SComponent> components;
    std::vector<SAnim> anims;
    std::vector<std::string> banks;
    std::vector<SEventSet> eventSets;
    bool bTrailer = false;
};

// Longest text the file's text fields hold (a NUL follows it).
constexpr size_t kMaxClassText = 127;

// Parses the source text; false with "line N: ..." in *pError.
bool ParseCharClassSource(const std::string& text, SCharClassSource* pOut, std::string* pError);
// Writes the file's bytes; false with *pError for a header not of 8 characters or a text too long.
bool WriteCharClassFile(const SCharClassSource& source, std::vector<uint8_t>* pOut, std::string* pError);

}  // namespace tools::charclass
