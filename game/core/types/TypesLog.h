// The object model's quiet debug log: type mismatches, missing names,
// duplicate registrations and variable listings go here. Nothing is shown
// unless a sink is installed (tests install one to read the lines).
#pragma once

// Receives one formatted line.
using TTypesLogSink = void (*)(const char* pLine);

// Formats one diagnostic line (printf-style) and hands it to the sink, if any.
void TypesLog(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink (null: none); returns the previous one.
TTypesLogSink SetTypesLogSink(TTypesLogSink pfnSink);
