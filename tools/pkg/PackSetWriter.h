// Builds ".bpsi" pack-set descriptors: two header words ("BPSI" and the
// version 1; readers skip them), the set count, then per set {name length,
// name, package count, per package {length, name}}; names without a NUL, at
// most 255 bytes; words 32-bit little-endian. Host tool code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::pkg {

class CPackSetWriter {
public:
    // Longest set or package name.
    static constexpr size_t kMaxNameBytes = 255;

    // Adds a set; false (nothing added) for an empty or overlong name or package name.
    bool AddSet(const std::string& name, const std::vector<std::string>& packages);
    // Adds the sets of a text file: one set a line, "name: package package ...";
    // empty lines and lines starting with "#" skipped.
    bool AddList(const std::string& listPath);
    // Number of sets added.
    size_t GetCount() const { return m_sets.size(); }
    // The descriptor's bytes.
    std::vector<uint8_t> Build() const;
    // Writes the descriptor to a file.
    bool Write(const std::string& path) const;
    // The reason of the last failure.
    const std::string& GetError() const { return m_error; }

private:
    struct SSet {
        std::string name;
        std::vector<std::string> packages;
    };
    std::vector<SSet> m_sets;
    mutable std::string m_error;
};

}  // namespace tools::pkg
