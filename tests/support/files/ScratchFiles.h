// A scratch folder named after the running test case, mounted as "rom" and made the file
// manager's default read device; removed again, with every device, when the object goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class CScratchFiles {
public:
    CScratchFiles();
    ~CScratchFiles();
    CScratchFiles(const CScratchFiles&) = delete;
    CScratchFiles& operator=(const CScratchFiles&) = delete;

    // Writes a file into the folder (folders made as needed).
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void Put(const std::string& name, const std::string& text) const;
    // Removes a file.
    void Remove(const std::string& name) const;
    // Mounts the folder under another device name too.
    void MountAs(const char* szDevice) const;
    const std::filesystem::path& GetDir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

}  // namespace test_support
