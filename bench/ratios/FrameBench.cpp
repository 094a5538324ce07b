// The demo room's frame against the floor of the same stack (see FrameBench.h).
#include "bench/ratios/FrameBench.h"

#include <sys/wait.h>
#include <unistd.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/FrameLoop.h"
#include "app/game/FileDevices.h"
#include "app/game/GameInit.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "bench/ratios/GlReference.h"
#include "game/core/script/ScriptState.h"
#include "game/flow/GameManager.h"
#include "game/world/fader/ScreenFader.h"
#include "graphics/d3d9/DeviceContext.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlHeaders.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TestControls.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Window.h"
#include "services/signin/SignInManager.h"
#include "window/WindowLayer.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

// Runs the game in a forked child, waits until its room is on screen and then times three kinds of
// frame in turn: the room's own, a minimal one drawn through the same device, and a replay of a
// captured room frame. MeasureRoomFrames forks and reads the figures back through a pipe; RunChild
// starts the game and installs ChildFrame as the window's frame hook. ChildFrame drives everything
// from there, first the wait and then one round per call, with its progress in the SChildState
// that g_pChild points to. RunChild finally reduces the rounds to figures and sends them.
constexpr int kLoadFrameLimit = 1200;
// The room must be ready for this many frames in a row before timing starts; one unready frame
// sets the count back to 0.
constexpr int kSettleFrames = 30;
constexpr int kRounds = 5;
constexpr int kFramesPerRound = 12;
// Counts the four background quads too. MakeBoxes therefore draws 36 - 4 = 32 boxes of three
// faces, which with the background makes 4 + 96 = 100 quads, or 600 vertices.
constexpr int kBoxCount = 36;

// The layout is tied to the vertex elements in ChildFrame: four floats fill bytes 0 to 15 and the
// colour sits at offset 16. A change here needs the same change there.
struct SVertex {
    float x, y, z, w;
    uint32_t uColour;
};

// A few dozen flat boxes as the room shows them: a backdrop over the whole
// screen, the floor, two walls, and boxes along the floor (front, top and
// side faces, each one colour), in clip space.
std::vector<SVertex> MakeBoxes() {
    std::vector<SVertex> v;
    // Takes the corners as top left, top right, bottom left, bottom right, and emits two triangles
    // that share the edge from top right to bottom left.
    auto quad = [&v](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float z,
                     uint32_t c) {
        const SVertex a{x0, y0, z, 1.0f, c}, b{x1, y1, z, 1.0f, c}, d{x2, y2, z, 1.0f, c}, e{x3, y3, z, 1.0f, c};
        v.insert(v.end(), {a, b, d, d, b, e});
    };
    quad(-1, 1, 1, 1, -1, -1, 1, -1, 0.99f, 0xFF1C1830u);               // backdrop
    quad(-1, -0.2f, 1, -0.2f, -1, -1, 1, -1, 0.9f, 0xFF3A4A30u);        // floor
    quad(-1, 1, -0.7f, 0.8f, -1, -1, -0.7f, -0.2f, 0.8f, 0xFF382E48u);  // left wall
    quad(0.7f, 0.8f, 1, 1, 0.7f, -0.2f, 1, -1, 0.8f, 0xFF382E48u);      // right wall
    // Two rows of 16 boxes, each box a little nearer than the one before. Box 17 stands at x =
    // -0.9 + 1.8 / 16 = -0.7875, y = -0.1, z = 0.33, with red 0x40 + 85 = 0x95.
    for (int i = 0; i < kBoxCount - 4; ++i) {
        const float x = -0.9f + 1.8f * static_cast<float>(i % 16) / 16.0f;
        const float y = i < 16 ? -0.6f : -0.1f;
        const float s = 0.1f;
        const float z = 0.5f - 0.01f * static_cast<float>(i);
        const uint32_t c = 0xFF000000u | (0x40u + 5u * static_cast<uint32_t>(i)) << 16 | 0x6000u | 0x30u;
        quad(x, y + s, x + s, y + s, x, y, x + s, y, z, c);  // front
        // Lightens each colour channel by 0x10. Red is at most 0x40 + 5 * 31 = 0xDB, so no channel
        // carries into the next.
        quad(x + 0.03f, y + s + 0.03f, x + s + 0.03f, y + s + 0.03f, x, y + s, x + s, y + s, z, c + 0x101010u);  // top
        quad(x + s, y + s, x + s + 0.03f, y + s + 0.03f, x + s, y, x + s + 0.03f, y + 0.03f, z, c - 0x101010u);  // side
    }
    return v;
}

// The frames of the child: the game until the room is ready, then rounds.
struct SChildState {
    int iWaited = 0;
    int iReadyFor = 0;
    int iRound = 0;
    bool bReady = false;
    bool bNewGameAsked = false;
    // Each round adds one value, the average time of a frame in its block, which RunChild reads
    // with front().
    std::vector<double> room[kRounds];
    std::vector<double> floor[kRounds];
    std::vector<double> reference[kRounds];
    double afRoomCpu[kRounds] = {};
    double afFloorCpu[kRounds] = {};
    double afReferenceCpu[kRounds] = {};
    // Points to an object on RunChild's stack and is not owned here.
    CGlReference* pReference = nullptr;
    std::vector<SVertex> boxes;
    // Also marks the one-time setup in ChildFrame: while it is null, the boxes, the screen size
    // and the captured frame are still to be made.
    d3d9::IDirect3DVertexDeclaration9* pDecl = nullptr;
    SFrameFigures figures;
};
// The frame hook takes no arguments, so ChildFrame reaches its state through this pointer. It must
// be set before the message pump starts.
SChildState* g_pChild = nullptr;

// Holds only in the "INGAME" mode with a player and a scenario, and with no loading or mode change
// under way.
bool IsRoomReady() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || pManager->IsLoading() || pManager->IsGameModeChangePending()) return false;
    if (std::strcmp(pManager->GetCurrentGameModeName(), "INGAME") != 0) return false;
    if (pManager->GetPlayer() == nullptr || pManager->GetScenario() == nullptr) return false;
    const CScreenFader* pFader = pManager->GetScreenFader();
    // A missing fader counts as ready. With one, a fade-in still to come or a faded-out screen
    // would mean timing a covered room.
    return pFader == nullptr || (pFader->GetPendingFadeIn() == nullptr && !pFader->IsFadedOut());
}

// Reads the monotonic clock of std::chrono, not the win32 clock that RunChild sets for the game.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One frame of the floor: clear, the boxes, present.
void DrawFloorFrame(d3d9::IDirect3DDevice9* pDevice, SChildState& s) {
    using namespace d3d9;
    IDirect3DSurface9* pBack = nullptr;
    if (pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack) != D3D_OK || pBack == nullptr) return;
    pDevice->SetRenderTarget(0, pBack);
    D3DSURFACE_DESC desc;
    pBack->GetDesc(&desc);
    // GetBackBuffer hands out a reference, which is given back once the surface is bound and its
    // size read.
    pBack->Release();
    const D3DVIEWPORT9 viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    pDevice->SetViewport(&viewport);
    IDirect3DSurface9* pDepth = nullptr;
    // The answer is kept before the reference is released, as depth testing and the depth clear
    // both depend on it.
    const bool bDepth = pDevice->GetDepthStencilSurface(&pDepth) == D3D_OK && pDepth != nullptr;
    if (pDepth != nullptr) pDepth->Release();
    // The room's frames run on this same device and leave their own states behind, so each state
    // that the boxes depend on is set again here.
    pDevice->SetRenderState(D3DRS_ZENABLE, bDepth ? 1 : 0);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, bDepth ? 1 : 0);
    pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    pDevice->SetRenderState(D3DRS_STENCILENABLE, 0);
    pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    pDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    for (DWORD i = 0; i < 8; ++i) pDevice->SetTexture(i, nullptr);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetPixelShader(nullptr);
    // Depth is cleared to 1.0 and the test is less-or-equal, so the backdrop at 0.99 still passes.
    // Without a depth surface, only the colour is cleared.
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | (bDepth ? D3DCLEAR_ZBUFFER : 0), 0xFF000000u, 1.0f, 0);
    pDevice->BeginScene();
    pDevice->SetVertexDeclaration(s.pDecl);
    // The call takes a number of triangles, not vertices: 600 / 3 = 200.
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(s.boxes.size() / 3), s.boxes.data(),
                             sizeof(SVertex));
    pDevice->EndScene();
    pDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

// Counts the processor time of all the process's threads, so it can exceed the real time of the
// same block.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Runs a block of frames and gives the milliseconds per frame (real time, and
// the process's processor time in fCpuMs), the device idle before and after.
template <class TFrame>
double TimeBlock(TFrame frame, double& fCpuMs) {
    // Waits for work queued earlier, so that it is not charged to this block. The second wait
    // makes the block pay for its own.
    glFinish();
    const double t0 = NowMs();
    const double c0 = ProcessCpuMs();
    for (int i = 0; i < kFramesPerRound; ++i) frame();
    glFinish();
    fCpuMs = (ProcessCpuMs() - c0) / kFramesPerRound;
    return (NowMs() - t0) / kFramesPerRound;
}

// The main menu waits for the player: its "NEW GAME" is asked for once, as the room tests do.
void AskForNewGame(SChildState& s) {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (s.bNewGameAsked || pManager == nullptr || pManager->IsGameModeChangePending()) return;
    const char* szMode = pManager->GetCurrentGameModeName();
    if (szMode == nullptr || std::strcmp(szMode, "MAINMENU") != 0 || g_pScriptState == nullptr) return;
    // Set before the script runs, so a script that fails is not tried again; the wait then ends at
    // its frame limit.
    s.bNewGameAsked = true;
    // A failed call leaves its message on the Lua stack, and popping it keeps the stack level.
    if (luaL_dostring(g_pScriptState, "Init.NewGame()") != 0) lua_pop(g_pScriptState, 1);
}

int ChildFrame() {
    SChildState& s = *g_pChild;
    // The game advances one frame on every call, also in the calls that go on to run a round.
    const int iResult = RunFrame();
    if (!s.bReady) {
        AskForNewGame(s);
        ++s.iWaited;
        s.iReadyFor = IsRoomReady() ? s.iReadyFor + 1 : 0;
        if (s.iReadyFor >= kSettleFrames) s.bReady = true;
        else if (s.iWaited >= kLoadFrameLimit) {
            std::snprintf(s.figures.szError, sizeof(s.figures.szError), "the room was not ready after %d frames",
                          kLoadFrameLimit);
            // No round has been run at this point, so RunChild leaves bOk alone and the message
            // explains why.
            SetQuitRequested();
        }
        return iResult;
    }
    d3d9::IDirect3DDevice9* pDevice = qvapi::windx9::GetDevice();
    if (pDevice == nullptr) {
        std::snprintf(s.figures.szError, sizeof(s.figures.szError), "no device");
        SetQuitRequested();
        return iResult;
    }
    // Done once, at the first call after the room is ready and before any block is timed.
    if (s.pDecl == nullptr) {
        const d3d9::D3DVERTEXELEMENT9 aElements[] = {
            {0, 0, d3d9::D3DDECLTYPE_FLOAT4, 0, d3d9::D3DDECLUSAGE_POSITION, 0},
            {0, 16, d3d9::D3DDECLTYPE_D3DCOLOR, 0, d3d9::D3DDECLUSAGE_COLOR, 0},
            d3d9::D3DDECL_END()};
        pDevice->CreateVertexDeclaration(aElements, &s.pDecl);
        s.boxes = MakeBoxes();
        d3d9::IDirect3DSurface9* pBack = nullptr;
        if (pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) == d3d9::D3D_OK && pBack != nullptr) {
            d3d9::D3DSURFACE_DESC desc;
            pBack->GetDesc(&desc);
            s.figures.uWidth = desc.Width;
            s.figures.uHeight = desc.Height;
            pBack->Release();
        }
        // One room frame captured for the reference.
        s.pReference->BeginCapture();
        // The capture encloses exactly one room frame, and its draw and clear counts are taken
        // straight afterwards.
        RunFrame();
        s.pReference->EndCapture();
        s.figures.iReferenceDraws = static_cast<int>(s.pReference->GetDrawCount());
        s.figures.iReferenceClears = static_cast<int>(s.pReference->GetClearCount());
    }
    // One round: a block of room frames, of floor frames, of reference frames.
    s.room[s.iRound].push_back(TimeBlock([] { RunFrame(); }, s.afRoomCpu[s.iRound]));
    // The test program is bound for the floor's block alone; taking it off afterwards keeps it out
    // of the room frames of the next round.
    pDevice->SetProgramBinder(d3d9::test::GetTestProgram());
    s.floor[s.iRound].push_back(TimeBlock([&] { DrawFloorFrame(pDevice, s); }, s.afFloorCpu[s.iRound]));
    pDevice->SetProgramBinder(nullptr);
    s.reference[s.iRound].push_back(TimeBlock([&] { s.pReference->Draw(); }, s.afReferenceCpu[s.iRound]));
    // The three blocks follow one another within a round, so a slow spell of the machine tends to
    // touch them all. Each round has 12 frames of each kind.
    if (++s.iRound >= kRounds) {
        // One more room frame with the device's calls recorded.
        d3d9::test::EnableCallRecorder(true);
        RunFrame();
        const std::vector<std::string> calls = d3d9::test::TakeRecordedCalls();
        // RATIO_BENCH_CALLS_DUMP names a file for that frame's device calls, one a line.
        if (const char* szCalls = std::getenv("RATIO_BENCH_CALLS_DUMP")) {
            if (std::FILE* pFile = std::fopen(szCalls, "w")) {
                for (const std::string& line : calls) std::fprintf(pFile, "%s\n", line.c_str());
                std::fclose(pFile);
            }
        }
        for (const std::string& line : calls) {
            // Compares the start of the line only. "Draw" takes in every call whose name begins
            // that way, while the bracket in the other two patterns rules out longer names.
            if (line.rfind("Draw", 0) == 0) ++s.figures.iDraws;
            else if (line.rfind("Clear(", 0) == 0) ++s.figures.iClears;
            else if (line.rfind("SetRenderTarget(", 0) == 0) ++s.figures.iTargetBinds;
        }
        d3d9::test::EnableCallRecorder(false);
        // RATIO_BENCH_FRAME_DUMP names a file for that frame's back buffer (RGBA rows), to
        // compare the frame of two builds.
        if (const char* szDump = std::getenv("RATIO_BENCH_FRAME_DUMP")) {
            d3d9::IDirect3DSurface9* pBack = nullptr;
            std::vector<uint8_t> rgba;
            if (pDevice->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &pBack) == d3d9::D3D_OK &&
                pBack != nullptr) {
                d3d9::test::ReadTarget(pDevice, pBack, rgba);
                pBack->Release();
            }
            // If the back buffer could not be had, the vector is empty and so is the file.
            if (std::FILE* pFile = std::fopen(szDump, "wb")) {
                std::fwrite(rgba.data(), 1, rgba.size(), pFile);
                std::fclose(pFile);
            }
        }
        SetQuitRequested();
    }
    return iResult;
}

void RunChild(const std::string& demoDir, int iFd) {
    SChildState state;
    CGlReference reference;
    state.pReference = &reference;
    g_pChild = &state;
    SFrameFigures& f = state.figures;
    std::error_code error;
    const fs::path scratch = fs::temp_directory_path(error) / ("ratio-bench-frame-" + std::to_string(getpid()));
    // Clears anything left in a folder of the same name by an earlier process that had this id.
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    fs::copy(demoDir, scratch / "program", fs::copy_options::recursive, error);
    // The code holds the result of the copy alone, since each filesystem call resets it.
    if (error) {
        std::snprintf(f.szError, sizeof(f.szError), "the demo folder %s could not be copied", demoDir.c_str());
    } else {
        const std::string settings = (scratch / "settings").string() + "/";
        // The game runs inside the copied folder, so files it writes by relative path land in the
        // scratch folder and not in the demo.
        fs::current_path(scratch / "program", error);
        // The final 0 keeps a driver already chosen in the environment; the shader cache setting
        // below has 1 and is always replaced.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        base::mem::InstallGlobalAllocator();
        SetSaveDataFolder(settings.c_str());
        win32::SetTestClock(1000);
        InitGame();
        if (CGameManager* pManager = CGameManager::GetInstancePtr()) {
            pManager->RequestGameMode(base::global::CRntString("MAINMENU"));
            if (CSignInManager* pSignIn = CSignInManager::GetInstance()) pSignIn->SignIn(0, "");
            WindowHooks.FrameHook = &ChildFrame;
            // The sum is 1200 + 5 + 10 = 1215: the longest wait, one hook call per round and ten
            // to spare.
            win32::SetHeadlessFrameLimit(static_cast<uint32_t>(kLoadFrameLimit + kRounds + 10));
            PumpMessages();
        } else {
            std::snprintf(f.szError, sizeof(f.szError), "the game did not start");
        }
        // The last round also asks for the quit, so a game that ended early has fewer rounds and
        // reports no times.
        if (state.iRound >= kRounds) {
            double fFastRoom = 1e30, fSlowRoom = 0.0, fFastFloor = 1e30, fSlowFloor = 0.0;
            f.fRoomCpuMs = 1e30;
            f.fFloorCpuMs = 1e30;
            f.fReferenceCpuMs = 1e30;
            f.fReferenceMs = 1e30;
            // The fastest round is the main figure, because disturbance from outside can only add
            // time. The slowest is kept for the frame times to show the spread: rounds of 5, 6 and
            // 9 ms would give 5 and 9.
            for (int r = 0; r < kRounds; ++r) {
                f.fRoomCpuMs = std::min(f.fRoomCpuMs, state.afRoomCpu[r]);
                f.fFloorCpuMs = std::min(f.fFloorCpuMs, state.afFloorCpu[r]);
                f.fReferenceCpuMs = std::min(f.fReferenceCpuMs, state.afReferenceCpu[r]);
                f.fReferenceMs = std::min(f.fReferenceMs, state.reference[r].front());
                f.fReferenceSlowMs = std::max(f.fReferenceSlowMs, state.reference[r].front());
                fFastRoom = std::min(fFastRoom, state.room[r].front());
                fSlowRoom = std::max(fSlowRoom, state.room[r].front());
                fFastFloor = std::min(fFastFloor, state.floor[r].front());
                fSlowFloor = std::max(fSlowFloor, state.floor[r].front());
            }
            f.fRoomMs = fFastRoom;
            f.fRoomSlowMs = fSlowRoom;
            f.fFloorMs = fFastFloor;
            f.fFloorSlowMs = fSlowFloor;
            f.iRounds = kRounds;
            f.bOk = true;
        }
        // The declaration and the reference go first, while the device and its GL context still
        // exist; shutting the game down comes after.
        if (state.pDecl != nullptr) state.pDecl->Release();
        reference.Release();
        ShutdownGame();
    }
    fs::remove_all(scratch, error);
    // The struct travels as raw bytes, which works because both ends are the same program. It must
    // hold its text in place, as a pointer would mean nothing to the parent.
    const ssize_t n = write(iFd, &f, sizeof(f));
    (void)n;
}

}  // namespace

SFrameFigures MeasureRoomFrames(const std::string& demoDir) {
    SFrameFigures figures;
    int aFds[2];
    if (pipe(aFds) != 0) {
        std::snprintf(figures.szError, sizeof(figures.szError), "no pipe");
        return figures;
    }
    // Text still in the buffers would be copied into the child by fork and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::snprintf(figures.szError, sizeof(figures.szError), "no child process");
        return figures;
    }
    if (pid == 0) {
        close(aFds[0]);
        if (std::FILE* pNull = std::freopen("/dev/null", "w", stderr)) (void)pNull;
        RunChild(demoDir, aFds[1]);
        close(aFds[1]);
        // Leaves without the exit handlers and static destructors that the child inherited from
        // the parent.
        _exit(0);
    }
    // The parent has to close its write end before reading. With it open, a child that dies
    // without writing would leave the read waiting for ever instead of returning 0.
    close(aFds[1]);
    SFrameFigures received;
    const ssize_t n = read(aFds[0], &received, sizeof(received));
    close(aFds[0]);
    int status = 0;
    // Collects the ended child, so it does not stay behind as a zombie.
    waitpid(pid, &status, 0);
    // A full struct is passed on even when the measurement failed, as it then carries the child's
    // own message. Anything shorter means that the child ended before it could report.
    if (n == static_cast<ssize_t>(sizeof(received))) return received;
    std::snprintf(figures.szError, sizeof(figures.szError), "the child ended without figures (status %d)", status);
    return figures;
}

}  // namespace bench
