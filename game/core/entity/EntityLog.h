// The entities' quiet debug log: failed message handlers and other component
// diagnostics go here. Nothing is shown unless a sink is installed (tests
// install one to read the lines).
#pragma once

// Receives one formatted line.
using TEntityLogSink = void (*)(const char* pLine);

// Formats one diagnostic line (printf-style) and hands it to the sink, if any.
void EntityLog(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink (null: none); returns the previous one.
TEntityLogSink SetEntityLogSink(TEntityLogSink pfnSink);
