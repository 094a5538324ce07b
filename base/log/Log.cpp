// The project's debug log.
#include "base/log/Log.h"

#include <strings.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/diag/PlatformLog.h"

namespace base::log {
namespace {

// Filters each line by a shared level, formats it into a fixed buffer and hands it to the
// installed sink. Write and the forwarded platform lines both go through WriteV, where the sink is
// called. The level and the sink are atomics, and a mutex also covers the sink call and the swap,
// so a sink must not log or call SetSink itself: that would take the same mutex twice.
std::atomic<int> s_iLevel{static_cast<int>(ELevel::Warn)};
std::atomic<TLogSink> s_pfnSink{&StderrSink};
// Serialises sink calls so lines from several threads never interleave.
std::mutex s_SinkLock;

// The platform layers' lines join this log once it is linked.
void ForwardPlatformLine(platform::EDiagLevel eLevel, const char* pChannel, const char* pFormat, va_list args) {
    // The cast keeps the number, so both enums must number their levels alike.
    WriteV(static_cast<ELevel>(eLevel), pChannel, pFormat, args);
}
// The initializer exists for its side effect, installing the forwarder during static
// initialization; the comma expression then yields true.
[[maybe_unused]] const bool s_bPlatformForwarded = (platform::SetDiagSink(&ForwardPlatformLine), true);

}  // namespace

void WriteV(ELevel eLevel, const char* pChannel, const char* pFormat, va_list args) {
    if (!IsEnabled(eLevel) || pFormat == nullptr) return;  // below the level, or no format
    char acLine[1024];
    // Formatting comes before the lock, so threads wait for each other just during the sink call.
    std::vsnprintf(acLine, sizeof(acLine), pFormat, args);
    std::lock_guard<std::mutex> lock(s_SinkLock);
    TLogSink pfnSink = s_pfnSink.load();
    pfnSink(eLevel, pChannel != nullptr ? pChannel : "", acLine);
}

void Write(ELevel eLevel, const char* pChannel, const char* pFormat, ...) {
    if (!IsEnabled(eLevel)) return;
    va_list args;
    va_start(args, pFormat);
    WriteV(eLevel, pChannel, pFormat, args);
    va_end(args);
}

// Lower numbers are more severe: at Warn (1), Error (0) passes and Info (2) does not.
bool IsEnabled(ELevel eLevel) { return static_cast<int>(eLevel) <= s_iLevel.load(std::memory_order_relaxed); }

ELevel GetLevel() { return static_cast<ELevel>(s_iLevel.load()); }

void SetLevel(ELevel eLevel) { s_iLevel.store(static_cast<int>(eLevel)); }

// eLevel is written on a match and otherwise left as it was.
bool ParseLevel(const char* pText, ELevel& eLevel) {
    if (pText == nullptr) return false;  // no text: no level
    static const ELevel s_aeLevels[] = {ELevel::Error, ELevel::Warn, ELevel::Info, ELevel::Debug};
    for (ELevel e : s_aeLevels) {
        if (strcasecmp(pText, LevelName(e)) == 0) {
            eLevel = e;
            return true;
        }
    }
    return false;
}

bool ReadLevelFromEnvironment() {
    const char* pText = std::getenv("DUSKMERE_LOG");
    // An unset or empty variable counts as success and keeps the current level.
    if (pText == nullptr || *pText == '\0') return true;
    ELevel eLevel;
    if (!ParseLevel(pText, eLevel)) return false;
    SetLevel(eLevel);
    return true;
}

const char* LevelName(ELevel eLevel) {
    switch (eLevel) {
        case ELevel::Error: return "error";
        case ELevel::Warn: return "warn";
        case ELevel::Info: return "info";
        case ELevel::Debug: return "debug";
    }
    return "?";
}

TLogSink SetSink(TLogSink pfnSink) {
    // The lock waits for a sink call in progress, so the old sink is no longer running once this
    // returns.
    std::lock_guard<std::mutex> lock(s_SinkLock);
    return s_pfnSink.exchange(pfnSink != nullptr ? pfnSink : &StderrSink);
}

void StderrSink(ELevel eLevel, const char* pChannel, const char* pLine) {
    std::fprintf(stderr, "[%s] %s: %s\n", LevelName(eLevel), pChannel, pLine);
}

void SilentSink(ELevel, const char*, const char*) {}

}  // namespace base::log
