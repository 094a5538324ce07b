// A small state record of a replayed game: "key = value" lines in a fixed
// order, written at each mark and at the end of a replay, and compared field
// by field with a reference record. Values are compared as text, except
// position fields (a key ending in "position": three numbers), whose numbers
// may differ by the position tolerance.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace replay {

// Largest difference of one coordinate of a position field that still agrees.
constexpr float kPositionTolerance = 1.0f;

class CStateRecord {
public:
    // Appends a field (keys are kept in the order they are set; blanks around key and value dropped).
    void Set(const std::string& sKey, const std::string& sValue);
    // Appends a position field, each coordinate with two decimals.
    void SetPosition(const std::string& sKey, float fX, float fY, float fZ);
    // The value of a key, or null.
    const std::string* Find(const std::string& sKey) const;

    // The record as text (a comment line, then one "key = value" line per field, "key =" when empty).
    std::string ToText() const;
    // Reads a record's text; false with "line <n>: <reason>" for a line that is no field.
    bool Parse(const std::string& text, std::string& sError);
    bool Read(const std::string& sPath, std::string& sError);
    // Writes the text through a temporary file renamed over the path; false with the reason.
    bool Write(const std::string& sPath, std::string& sError) const;

    // The first field in which the run differs from the reference, as
    // "'<key>': reference '<a>', this run '<b>'" (or missing on either side); empty when they agree.
    static std::string FirstDifference(const CStateRecord& reference, const CStateRecord& run,
                                       float fTolerance = kPositionTolerance);

    std::vector<std::pair<std::string, std::string>> m_Fields;
};

}  // namespace replay
