// The pack-set descriptor writer.
#include "tools/pkg/PackSetWriter.h"

#include <fstream>
#include <sstream>

#include "tools/common/LittleEndian.h"

namespace tools::pkg {

namespace {

// Gathers named sets of package names, from calls or from a text list, and serialises them as
// length-prefixed strings. AddList parses lines and hands each set to AddSet, which checks the
// names; Build turns the sets into bytes in the order they were added, and Write saves those
// bytes. Names are stored without a terminator, so the length word is the only thing that delimits
// them.
void PutName(std::vector<uint8_t>* pOut, const std::string& name) {
    AppendWord(pOut, static_cast<uint32_t>(name.size()));
    pOut->insert(pOut->end(), name.begin(), name.end());
}

}  // namespace

bool CPackSetWriter::AddSet(const std::string& name, const std::vector<std::string>& packages) {
    if (name.empty() || name.size() > kMaxNameBytes) {
        m_error = "bad set name '" + name + "'";
        return false;
    }
    // All package names are checked before the set is stored, so a refused set leaves nothing
    // behind.
    for (const std::string& package : packages) {
        if (package.empty() || package.size() > kMaxNameBytes) {
            m_error = "bad package name '" + package + "' in set '" + name + "'";
            return false;
        }
    }
    m_sets.push_back(SSet{name, packages});
    return true;
}

bool CPackSetWriter::AddList(const std::string& listPath) {
    std::ifstream list(listPath);
    if (!list) {
        m_error = "cannot read list '" + listPath + "'";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(list, line)) {
        // Skipped lines count too, so the number in an error matches the text file.
        ++lineNumber;
        // Lists with CRLF line ends leave a '\r' here when the platform does not translate them.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            m_error = listPath + ":" + std::to_string(lineNumber) + ": expected 'set: packages'";
            return false;
        }
        // For "  menu : a.pkg b.pkg", first is 2 and colon is 7, which gives "menu " and, once
        // trimmed, "menu". A line that starts with the colon gives an empty name, which AddSet
        // refuses.
        std::string name = line.substr(first, colon - first);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        std::istringstream rest(line.substr(colon + 1));
        std::vector<std::string> packages;
        // Nothing after the colon gives a set without packages, which is accepted.
        for (std::string package; rest >> package;) packages.push_back(package);
        if (!AddSet(name, packages)) return false;
    }
    return true;
}

std::vector<uint8_t> CPackSetWriter::Build() const {
    std::vector<uint8_t> bytes;
    AppendWord(&bytes, 0x49535042u);  // "BPSI"
    AppendWord(&bytes, 1);
    AppendWord(&bytes, static_cast<uint32_t>(m_sets.size()));
    // A set "ab" with the one package "c" takes 4+2 bytes for its name, 4 for the count and 4+1
    // for the package, 15 in all.
    for (const SSet& set : m_sets) {
        PutName(&bytes, set.name);
        AppendWord(&bytes, static_cast<uint32_t>(set.packages.size()));
        for (const std::string& package : set.packages) PutName(&bytes, package);
    }
    return bytes;
}

bool CPackSetWriter::Write(const std::string& path) const {
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Covers a failed open as well, because writing to a stream that did not open leaves it
    // failed.
    if (!out) {
        m_error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace tools::pkg
