// The worker-thread utility, the only way the game starts threads: a thread
// that sleeps on a wake event, runs one job per wake and signals a done event.
// The record lives inside its owner; the owner may keep a pointer to itself
// in the user value.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/thread/Event.h"

struct SWorkerThread;

// The work a worker runs once per wake.
using TWorkerJob = void (*)(SWorkerThread* pWorker);

struct SWorkerThread {
    std::thread m_Thread;
    base::thread::CEvent* m_pWakeEvent = nullptr;  // auto-reset; set by the owner to run the job once
    base::thread::CEvent* m_pDoneEvent = nullptr;  // auto-reset; set after every job run and when the thread ends
    TWorkerJob m_pfnJob = nullptr;
    std::atomic<bool> m_bStop{false};
    uintptr_t m_uUserValue = 0;  // cleared at start, free for the owner
};

// Longest thread name the platform keeps; longer names are cut.
constexpr size_t kMaxThreadNameLength = 15;

// Creates the events and starts the thread, named szName; iPriority -1 runs it
// below normal. False when something could not be created or the record runs already.
bool StartWorkerThread(SWorkerThread* pWorker, TWorkerJob pfnJob, const char* szName, int iPriority);
// Sets stop, wakes the thread, waits for it to end and frees the events. From
// the worker itself it only sets stop and wakes (the owner joins later).
void StopWorkerThread(SWorkerThread* pWorker);
// The thread body: single precision, then one job per wake until stopped.
void WorkerThreadProc(SWorkerThread* pWorker);
// Names a thread for debuggers, cut to 15 characters; a failure is ignored.
void SetThreadName(std::thread::native_handle_type hThread, const char* szName);
