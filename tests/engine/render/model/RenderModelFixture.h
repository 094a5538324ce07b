// Model and animation resources of the render-model tests, written by the
// render tool's own writers from the readable sources below and held outside
// the resource manager.
#pragma once

#include <string>
#include <vector>

#include "graphics/res/RenderRes.h"

namespace rmodel_test {

// A model without buffers: two meshes (spheres at x = -1 and x = 3), materials
// "Skin" and "Cloth", a group "Body" and the bones Root, Spine (child of
// Root, at y = 1), Arm (child of Spine, at x = 2) and DC_Root (child of Root,
// at z = 5).
extern const char* const kRigSource;
// An animation of 45 frames moving Spine to y = 2 + frame / 10 and DC_Root to
// z = 7, everything else untouched.
extern const char* const kWalkSource;

// The file of a model source (the test fails on a bad source).
std::vector<uint8_t> BuildModelFile(const std::string& text);
// The file of a readable render source (animations).
std::vector<uint8_t> BuildRenderFile(const std::string& text);

// A render resource over a copy of the bytes, loaded once; the holder flushes
// the gfx item manager, then unloads and deletes it.
class CHeldResource {
public:
    CHeldResource(const std::vector<uint8_t>& bytes, const char* szName);
    ~CHeldResource();
    CHeldResource(const CHeldResource&) = delete;
    CHeldResource& operator=(const CHeldResource&) = delete;

    qvapi::res::CRenderRes* Get() const { return m_pRes; }

private:
    qvapi::res::CRenderRes* m_pRes = nullptr;
};

// Installs the model and animation loaders; flushes the gfx item manager and
// uninstalls them at the end.
class CLoaderScope {
public:
    CLoaderScope();
    ~CLoaderScope();
    CLoaderScope(const CLoaderScope&) = delete;
    CLoaderScope& operator=(const CLoaderScope&) = delete;
};

}  // namespace rmodel_test
