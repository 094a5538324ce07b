// The demo room's frame against the floor of the same stack, measured in a
// child process: the game runs on a copy of the built demo folder until the
// room is ready, then its frames alternate in rounds with frames that only
// clear the back buffer, draw a few dozen flat boxes with the device's fixed
// program and present, at the same size, and with frames of the reference:
// the room frame's own draws and clears as plain OpenGL calls.
#pragma once

#include <string>

namespace bench {

struct SFrameFigures {
    // Per-frame milliseconds: the fastest round's median and the slowest round's.
    double fRoomMs = 0.0;
    double fRoomSlowMs = 0.0;
    double fFloorMs = 0.0;
    double fFloorSlowMs = 0.0;
    // The reference: the room frame's draws and clears again as plain OpenGL
    // calls on the same objects (GlReference.h).
    double fReferenceMs = 0.0;
    double fReferenceSlowMs = 0.0;
    // The same in processor time of the whole process (the driver's threads
    // included), which moves less with the machine's load.
    double fRoomCpuMs = 0.0;
    double fFloorCpuMs = 0.0;
    double fReferenceCpuMs = 0.0;
    // Calls of the reference: draws and clears.
    int iReferenceDraws = 0;
    int iReferenceClears = 0;
    // Device calls of one room frame: draws, clears, render-target binds.
    int iDraws = 0;
    int iClears = 0;
    int iTargetBinds = 0;
    unsigned uWidth = 0;
    unsigned uHeight = 0;
    int iRounds = 0;
    bool bOk = false;
    char szError[160] = {};
};

// Runs the measurement in a child process over the demo folder; the figures
// come back through a pipe (bOk false with szError set when it failed).
SFrameFigures MeasureRoomFrames(const std::string& demoDir);

}  // namespace bench
