// Preloaded into the program that ratio_bench starts: each swap of the window
// writes the monotonic clock's nanoseconds, before the swap, to the file
// descriptor named by RATIO_BENCH_PRESENT_FD, so the parent times exec to the
// first presented frame without the program's shut-down.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

extern "C" {

struct SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* pWindow) {
    using TSwap = void (*)(SDL_Window*);
    static TSwap s_pSwap = reinterpret_cast<TSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const int s_iFd = [] {
        const char* szFd = std::getenv("RATIO_BENCH_PRESENT_FD");
        return szFd != nullptr ? std::atoi(szFd) : -1;
    }();
    if (s_iFd >= 0) {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        const int64_t iNs = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
        const ssize_t n = write(s_iFd, &iNs, sizeof(iNs));
        (void)n;
    }
    if (s_pSwap != nullptr) s_pSwap(pWindow);
}
}
