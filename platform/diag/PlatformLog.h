// Diagnostics of the platform layers. A line goes to the sink that the layer
// above installs (the project's log does, when it is linked); without one,
// errors and warnings are printed on stderr and the rest is dropped.
#pragma once

#include <cstdarg>

namespace platform {

enum class EDiagLevel : int { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// Receives one line before formatting (printf-style arguments in args).
using TDiagSink = void (*)(EDiagLevel eLevel, const char* pChannel, const char* pFormat, va_list args);

// Hands one line (printf-style) to the sink.
void Diag(EDiagLevel eLevel, const char* pChannel, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));
// Installs a sink (null: stderr for errors and warnings); returns the previous one.
TDiagSink SetDiagSink(TDiagSink pfnSink);

}  // namespace platform

#define PLATFORM_LOG_ERROR(channel, ...) ::platform::Diag(::platform::EDiagLevel::Error, channel, __VA_ARGS__)
#define PLATFORM_LOG_WARN(channel, ...) ::platform::Diag(::platform::EDiagLevel::Warn, channel, __VA_ARGS__)
#define PLATFORM_LOG_INFO(channel, ...) ::platform::Diag(::platform::EDiagLevel::Info, channel, __VA_ARGS__)
#define PLATFORM_LOG_DEBUG(channel, ...) ::platform::Diag(::platform::EDiagLevel::Debug, channel, __VA_ARGS__)
