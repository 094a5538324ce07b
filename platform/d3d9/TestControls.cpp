// Test controls: modes, scripted results, recorder.
#include "platform/d3d9/TestControls.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "platform/d3d9/Device.h"

namespace d3d9::test {

namespace {

// Holds the mode list, the queued results and the recorded lines in one structure behind a single
// mutex, so a test can change them while other threads make calls. Each function that uses the
// structure gets it from Controls(), takes the lock and passes data in or out by copy or swap, so
// no reference to guarded data gets out. Queued results and recorded lines are used up by the
// calls that take them, while the mode list stays until it is replaced or reset. The OpenGL call
// hook lives apart in an atomic pointer.
struct SControls {
    std::mutex lock;
    std::map<std::string, std::deque<HRESULT>> scripted;
    std::vector<std::string> recorded;
    std::vector<D3DDISPLAYMODE> modes;
    bool bModesSet = false;
    bool bRecording = false;
};

SControls& Controls() {
    static SControls s_controls;
    return s_controls;
}

}  // namespace

// The adapter asks for the list the controls hold (Direct3D9.cpp).
bool GetConfiguredModes(std::vector<D3DDISPLAYMODE>& modes) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    // The flag, not the list's size, decides: a test may set an empty list, and that still counts
    // as configured.
    if (!c.bModesSet) return false;
    modes = c.modes;
    return true;
}

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.modes = modes;
    c.bModesSet = true;
}

void UseDefaultAdapterModes() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.modes.clear();
    c.bModesSet = false;
}

void ScriptResults(const char* szCall, std::initializer_list<HRESULT> results) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    // Indexing creates the queue on first use, and later calls append: scripting one result and
    // then another gives both, in that order.
    auto& queue = c.scripted[szCall];
    for (HRESULT hr : results) queue.push_back(hr);
}

bool TakeScriptedResult(const char* szCall, HRESULT& hr) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.scripted.find(szCall);
    // A used-up queue stays in the map, so a found name may still have nothing to give.
    if (it == c.scripted.end() || it->second.empty()) return false;
    hr = it->second.front();
    it->second.pop_front();
    return true;
}

size_t GetScriptedCount(const char* szCall) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.scripted.find(szCall);
    return it == c.scripted.end() ? 0 : it->second.size();
}

void EnableCallRecorder(bool bEnable) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.bRecording = bEnable;
    c.recorded.clear();
}

bool IsCallRecorderEnabled() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.bRecording;
}

void RecordCall(const std::string& sLine) {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.bRecording) c.recorded.push_back(sLine);
}

std::vector<std::string> TakeRecordedCalls() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    std::vector<std::string> lines;
    lines.swap(c.recorded);
    return lines;
}

namespace {
std::atomic<TGlCallHook> s_pGlCallHook{nullptr};
}  // namespace

// The release store pairs with the acquire load, so a thread that sees the hook also sees what was
// written before it was set.
void SetGlCallHook(TGlCallHook pHook) { s_pGlCallHook.store(pHook, std::memory_order_release); }
TGlCallHook GetGlCallHook() { return s_pGlCallHook.load(std::memory_order_acquire); }

bool ReadTarget(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface, std::vector<uint8_t>& rgba) {
    if (pDevice == nullptr || pSurface == nullptr) return false;
    return pDevice->ReadSurfaceRgba8(pSurface, rgba);
}

// Clears the fields directly, because the mutex is not recursive and calling
// UseDefaultAdapterModes() under the lock would take it twice. The OpenGL hook is not touched and
// has to be removed with SetGlCallHook(nullptr).
void ResetTestControls() {
    SControls& c = Controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.scripted.clear();
    c.recorded.clear();
    c.bRecording = false;
    c.modes.clear();
    c.bModesSet = false;
}

}  // namespace d3d9::test
