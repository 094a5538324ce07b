// Reading the source files of the build tools: whole files, sorted folder
// listings and list files of entry names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* pOut);
// Lists every regular file below a folder as "a/b.txt" names, sorted by name at
// each level; false (with *pError set) when the folder cannot be walked.
bool ListFolderFiles(const std::string& folder, std::vector<std::string>* pNames, std::string* pError);
// Reads a list file of entry names, one a line ("#" comments, blank lines and
// CR LF allowed, "\" read as "/"); false (with *pError set) when it cannot be read.
bool ReadNameList(const std::string& listPath, std::vector<std::string>* pNames, std::string* pError);

}  // namespace tools
