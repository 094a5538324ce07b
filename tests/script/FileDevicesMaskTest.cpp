// The flags by which the file queries search every device.
#include <gtest/gtest.h>

#include "script/FileDevicesMask.h"

TEST(FileDevicesMaskTest, AllFiveDeviceBitsAndTheSameEveryTime) {
    EXPECT_EQ(GetAllFileDevicesMask(), 31u);
    EXPECT_EQ(GetAllFileDevicesMask(), GetAllFileDevicesMask());
}
