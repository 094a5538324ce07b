// Reading the source files of the build tools.
#include "tools/common/SourceFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tools {

namespace fs = std::filesystem;

namespace {

// Gathers the tools' input from disk: whole files, folder listings and name lists. CollectFiles
// walks depth first and sorts the children of a folder by bare file name, so the result does not
// depend on the order the file system gives. Folder "a" comes before file "a.txt", which puts
// "a/b" first. It can throw, and ListFolderFiles turns that into an error text. Both listing
// functions append to *pNames and keep what it held.
void CollectFiles(const fs::path& folder, const std::string& prefix, std::vector<std::string>* pNames) {
    std::vector<fs::directory_entry> children{fs::directory_iterator(folder), fs::directory_iterator()};
    std::sort(children.begin(), children.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (const fs::directory_entry& entry : children) {
        std::string name = prefix + entry.path().filename().string();
        if (entry.is_directory()) {
            CollectFiles(entry.path(), name + "/", pNames);
        } else if (entry.is_regular_file()) {
            pNames->push_back(name);
        }
    }
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* pOut) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Replaces what *pOut held; an empty file succeeds with no bytes.
    pOut->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ListFolderFiles(const std::string& folder, std::vector<std::string>* pNames, std::string* pError) {
    std::error_code ec;
    // With the error code, a missing folder gives false here instead of an exception.
    if (!fs::is_directory(folder, ec)) {
        *pError = "not a folder: '" + folder + "'";
        return false;
    }
    try {
        CollectFiles(folder, "", pNames);
    } catch (const fs::filesystem_error& e) {
        *pError = e.what();
        return false;
    }
    return true;
}

bool ReadNameList(const std::string& listPath, std::vector<std::string>* pNames, std::string* pError) {
    std::ifstream list(listPath);
    if (!list) {
        *pError = "cannot read list '" + listPath + "'";
        return false;
    }
    std::string line;
    while (std::getline(list, line)) {
        // The CR goes first, so that a blank CR LF line counts as empty below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::replace(line.begin(), line.end(), '\\', '/');
        pNames->push_back(line);
    }
    return true;
}

}  // namespace tools
