// Pad events: a default event names no pad.
#include <gtest/gtest.h>

#include "game/core/input/SPadEvent.h"
#include "game/core/input/SPadObserverData.h"

TEST(PadEventTest, ADefaultEventIsAllZeroButItsPad) {
    const SPadEvent event;
    EXPECT_EQ(event.m_uButton, 0u);
    EXPECT_EQ(event.m_iKind, 0);
    EXPECT_EQ(event.m_fTime, 0.0f);
    EXPECT_EQ(event.m_fValue, 0.0f);
    EXPECT_EQ(event.m_iDevice, 254);
    // The empty slots of a queue are default events too.
    const SPadObserverData observer("Tests", ~0u);
    EXPECT_EQ(observer.m_aEvents[0].m_iDevice, 254);
    EXPECT_EQ(observer.m_aEvents[SPadObserverData::kMaxEvents - 1].m_iDevice, 254);
}
