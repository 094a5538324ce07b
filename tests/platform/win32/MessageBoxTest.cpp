// The recording message box.
#include <gtest/gtest.h>

#include "platform/win32/MessageBox.h"

using namespace win32;

TEST(MessageBoxTest, RecordsEveryCallInOrderAndAnswersOk) {
    ClearRecordedMessageBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, "Steam must be running", "Error", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_ICONWARNING), IDOK);
    const auto calls = GetRecordedMessageBoxes();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sText, "Steam must be running");
    EXPECT_EQ(calls[0].sCaption, "Error");
    EXPECT_EQ(calls[0].uType, MB_OK | MB_ICONERROR);
    EXPECT_EQ(calls[1].sText, "");
    EXPECT_EQ(calls[1].uType, MB_ICONWARNING);
    ClearRecordedMessageBoxes();
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}
