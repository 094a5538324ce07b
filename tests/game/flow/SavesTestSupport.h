// The fixture of the save tests: a game manager, a script state whose GUI
// tables log every call, and a save-data manager whose device is a stand-in
// that can hold its thread and answers each request kind as told.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/savedata/ISaveDataRequestHandler.h"
#include "services/savedata/SaveDataManager.h"
#include "tests/game/flow/FlowTestSupport.h"

// Events of the save tests in the order they happened (script calls, device
// requests, completions); any thread may add.
class CSaveEvents {
public:
    void Add(const std::string& s);
    std::vector<std::string> Take();
    std::vector<std::string> Get();

private:
    std::mutex m_Lock;
    std::vector<std::string> m_Events;
};
extern CSaveEvents g_saveEvents;

// The save device: logs "device:<kind>:<slot>", answers the result set for the
// kind (0 by default), lists the set slots, and blocks while held.
class CStandInSaveDevice : public ISaveDataRequestHandler {
public:
    void Init(TInitCallback pfnCallback) override {
        if (pfnCallback != nullptr) pfnCallback(2, 0);
    }
    int32_t CheckDevice() override { return 2; }
    int32_t Process(CSaveDataRequest& request) override;

    // Holds the next requests until Release.
    void Hold();
    void Release();
    // Waits until a request is inside Process (held there).
    void WaitUntilInside();

    std::map<int32_t, int32_t> m_Results;
    // Slots an enumeration finds: name and description.
    std::vector<std::pair<std::string, std::string>> m_Listed;

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_bHeld = false;
    bool m_bInside = false;
};

class SavesTest : public FlowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The script calls logged since the last Take, without the device and completion entries.
    std::vector<std::string> ScriptCalls();
    // Sets a text of the game blackboard.
    void SetGameText(const char* szSection, const char* szName, const char* szValue);
    // A text of a blackboard, "<none>" when missing.
    static std::string Text(CBlackboard& blackboard, const char* szSection, const char* szName);

    CSaveDataManager* m_pSaveData = nullptr;
    CStandInSaveDevice* m_pDevice = nullptr;  // owned by the save-data manager
};
