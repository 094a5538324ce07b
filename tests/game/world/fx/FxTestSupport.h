// Helpers of the effect tests: an engine with a scene manager, a scratch
// folder mounted as the default read device that holds the effect files a
// case names (so the effects know their resource path), and the pool manager.
#pragma once

#include <filesystem>
#include <string>

namespace fx_test {

class CFxWorld {
public:
    CFxWorld();
    ~CFxWorld();
    CFxWorld(const CFxWorld&) = delete;
    CFxWorld& operator=(const CFxWorld&) = delete;

    // Writes a small file under the name, so an effect of that path loads.
    void Put(const std::string& name) const;
    // Deletes the registry's destroyed items and the finished pending ones.
    void Flush() const;

private:
    std::filesystem::path m_dir;
};

}  // namespace fx_test
