// How the blackboard script libraries reach their blackboards: the owner of
// the blackboards (the game manager) sets one getter per blackboard. The
// getters are asked at every call; while one is unset, or answers null, the
// functions of its library do nothing and answer as on a read failure.
#pragma once

class CBlackboard;

typedef CBlackboard* (*TBlackboardGetter)();

// The getters of the blackboards that the script libraries work on.
struct SBlackboardScriptAccess {
    // The profile blackboard ("ProfileBlackboard").
    TBlackboardGetter pfnProfile = nullptr;
    // The volatile blackboard ("VolatileBlackboard").
    TBlackboardGetter pfnVolatile = nullptr;
};

// Sets the getters; answers the ones set before.
SBlackboardScriptAccess SetBlackboardScriptAccess(const SBlackboardScriptAccess& access);
// The profile blackboard, or null.
CBlackboard* GetScriptProfileBlackboard();
// The volatile blackboard, or null.
CBlackboard* GetScriptVolatileBlackboard();
