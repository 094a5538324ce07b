// A child's global placement under its parent's: stage, flags and transform.
#include <gtest/gtest.h>

#include "gui/widgets/DisplayPlacement.h"
#include "window/ScreenSizes.h"

using GUI::SDisplayPlacement;

namespace {

// Composes one parent and one child placement again and again, changing flags and stage from a
// table while the offsets stay fixed, so each row also checks that the position does not depend on
// them.
TEST(DisplayPlacementTest, AChildTakesTheParentsStageFlagsAndPlace) {
    SetScreenSizes(1200, 720, 1280, 720);
    const SDisplayPlacement unset;
    // The largest int32_t marks an unset stage; 0 cannot, since two rows below give the child
    // stage 0 and expect 0 back.
    EXPECT_EQ(unset.m_iStage, 2147483647);
    EXPECT_TRUE(unset.m_bEnabled);
    EXPECT_TRUE(unset.m_bVisible);
    EXPECT_FALSE(unset.m_bInDisplayList);

    SDisplayPlacement parent;
    parent.m_iStage = 2;
    parent.m_bInDisplayList = true;
    parent.m_transform.m_fX = 0.25f;
    parent.m_transform.m_fY = 0.5f;
    SDisplayPlacement child;
    child.m_transform.m_fX = 0.1f;
    child.m_transform.m_fY = 0.05f;

    struct SCase {
        const char* szName;
        bool bParentEnabled, bParentVisible, bChildEnabled, bChildVisible;
        int32_t iChildStage;
        bool bEnabled, bVisible;
        int32_t iStage;
    };
    const SCase aCases[] = {
        {"a child without stage is on the parent's", true, true, true, true, SDisplayPlacement::kNoStage, true, true,
         2},
        {"its own stage wins", true, true, true, true, 6, true, true, 6},
        {"a hidden parent hides it", true, false, true, true, SDisplayPlacement::kNoStage, true, false, 2},
        {"a hidden child stays hidden", true, true, true, false, 1, true, false, 1},
        {"a disabled parent disables it", false, true, true, true, 0, false, true, 0},
        {"a disabled child stays disabled", true, true, false, true, 0, false, true, 0},
    };
    // Parent and child are reused, so each pass rewrites all five varying fields and no row
    // inherits a value from the one before.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        parent.m_bEnabled = c.bParentEnabled;
        parent.m_bVisible = c.bParentVisible;
        child.m_bEnabled = c.bChildEnabled;
        child.m_bVisible = c.bChildVisible;
        child.m_iStage = c.iChildStage;
        const SDisplayPlacement g = SDisplayPlacement::Compose(parent, child);
        EXPECT_EQ(g.m_bEnabled, c.bEnabled);
        EXPECT_EQ(g.m_bVisible, c.bVisible);
        EXPECT_EQ(g.m_iStage, c.iStage);
        // The child's own flag is still false here, so a true result can only come from the
        // parent.
        EXPECT_TRUE(g.m_bInDisplayList) << "the parent's flag";
        // The offsets add up: 0.25 + 0.1 = 0.35 across and 0.5 + 0.05 = 0.55 down, with a
        // tolerance for float rounding.
        EXPECT_NEAR(g.m_transform.m_fX, 0.35f, 1e-6f);
        EXPECT_NEAR(g.m_transform.m_fY, 0.55f, 1e-6f);
    }
    // The display-list flag is the parent's alone.
    child.m_bInDisplayList = true;
    // The reverse of the loop's setup: together the two rule out combining the flags with either
    // AND or OR.
    parent.m_bInDisplayList = false;
    EXPECT_FALSE(SDisplayPlacement::Compose(parent, child).m_bInDisplayList);
    ClearScreenSizes();
}

}  // namespace
