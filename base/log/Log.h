// The project's debug log: one log for every area, with named channels and
// four levels. Lines go to one installable sink (stderr by default). The
// level comes from the environment variable "DUSKMERE_LOG" (error, warn, info,
// debug); the default is warn, so a normal run stays quiet unless something
// fails.
#pragma once

#include <cstdarg>

namespace base::log {

enum class ELevel : int { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// Receives one formatted line (no trailing newline) with its level and channel.
using TLogSink = void (*)(ELevel eLevel, const char* pChannel, const char* pLine);

// Formats one line (printf-style) and hands it to the sink when its level is
// enabled. Safe to call from any thread; lines longer than 1,023 bytes are cut.
void Write(ELevel eLevel, const char* pChannel, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));
void WriteV(ELevel eLevel, const char* pChannel, const char* pFormat, va_list args)
    __attribute__((format(printf, 3, 0)));

// True when lines of this level reach the sink.
bool IsEnabled(ELevel eLevel);
ELevel GetLevel();
void SetLevel(ELevel eLevel);
// Reads "DUSKMERE_LOG" (error, warn, info, debug; any letter case). An
// unknown value leaves the level as it is and returns false.
bool ReadLevelFromEnvironment();
// Parses a level name; false for an unknown name.
bool ParseLevel(const char* pText, ELevel& eLevel);
const char* LevelName(ELevel eLevel);

// Installs a sink (null: the stderr sink); returns the previous one.
TLogSink SetSink(TLogSink pfnSink);
// The default sink: "[level] channel: line" on stderr.
void StderrSink(ELevel eLevel, const char* pChannel, const char* pLine);
// A sink that drops every line (tests that expect failures install it).
void SilentSink(ELevel eLevel, const char* pChannel, const char* pLine);

}  // namespace base::log

#define LOG_ERROR(channel, ...) ::base::log::Write(::base::log::ELevel::Error, channel, __VA_ARGS__)
#define LOG_WARN(channel, ...) ::base::log::Write(::base::log::ELevel::Warn, channel, __VA_ARGS__)
#define LOG_INFO(channel, ...) ::base::log::Write(::base::log::ELevel::Info, channel, __VA_ARGS__)
#define LOG_DEBUG(channel, ...)                                                   \
    do {                                                                          \
        if (::base::log::IsEnabled(::base::log::ELevel::Debug))                   \
            ::base::log::Write(::base::log::ELevel::Debug, channel, __VA_ARGS__); \
    } while (0)
