// Recording message box stand-in.
#include "platform/win32/MessageBox.h"

#include <mutex>

namespace win32 {

namespace {

// Collects message box calls in one process-wide list behind a lock and answers at once, so a
// caller does not block on a user.
std::mutex& RecordLock() {
    static std::mutex s_lock;
    return s_lock;
}

std::vector<SMessageBoxCall>& Records() {
    static std::vector<SMessageBoxCall> s_records;
    return s_records;
}

}  // namespace

int MessageBoxA(HWND, const char* szText, const char* szCaption, UINT uType) {
    SMessageBoxCall call;
    call.sText = szText ? szText : "";
    call.sCaption = szCaption ? szCaption : "";
    call.uType = uType;
    // The strings are built before the lock is taken, which keeps the locked part to the append.
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().push_back(std::move(call));
    return IDOK;
}

std::vector<SMessageBoxCall> GetRecordedMessageBoxes() {
    std::lock_guard<std::mutex> guard(RecordLock());
    return Records();
}

void ClearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> guard(RecordLock());
    Records().clear();
}

}  // namespace win32
