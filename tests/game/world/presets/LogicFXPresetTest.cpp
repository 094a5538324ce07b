// The logic effect preset: made by class name with its defaults and set by name.
#include <gtest/gtest.h>

#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "game/core/types/TypeRegistry.h"
#include "game/world/presets/LogicFXPreset.h"

using base::global::CRntString;

// Builds a preset from its class name alone, checks the defaults it starts with, then looks up
// each listed member and writes some of them through the typed setters. The types have to be
// registered before the object is made, because creation by name goes through the registry.
TEST(LogicFXPresetTest, MadeByClassNameWithDefaultsAndSetByName) {
    base::mem::InstallGlobalAllocator();
    GetTypeRegistry();
    RegisterAllTypes();
    CLogicFXPreset* pPreset = CreateTypedObjectByName<CLogicFXPreset>(CRntString("CLogicFXPreset"), 6);
    ASSERT_NE(pPreset, nullptr);
    EXPECT_TRUE(pPreset->m_bForce);
    EXPECT_FLOAT_EQ(pPreset->m_fShakeTimeStep, 0.015f);
    EXPECT_STREQ(pPreset->m_sShakeFunction.GetText(), "SqooooooszI");
    EXPECT_TRUE(pPreset->m_sID.IsEmpty());

    // Every member is registered under its own name with its letter.
    const char* const aszMembers[] = {"m_sID",
                                      "m_sClass",
                                      "m_bForce",
                                      "m_fSlomoTime",
                                      "m_fSlomo",
                                      "m_sSlomoFunction",
                                      "m_fShakeTime",
                                      "m_fShakeAmplitude",
                                      "m_fShakeDistance",
                                      "m_fShakeTwist",
                                      "m_fShakeTimeStep",
                                      "m_sShakeFunction",
                                      "m_fShakeDirectionX",
                                      "m_fShakeDirectionY",
                                      "m_fShakeDirectionZ",
                                      "m_bShakeCentered",
                                      "m_fShakeIterations",
                                      "m_fPadVibrationTime",
                                      "m_fLowActSpeed",
                                      "m_fHiActSpeed",
                                      "m_fSmallActSpeed",
                                      "m_fLargeActSpeed"};
    // FindVariable takes the full member name with its "m_" prefix. The name is streamed into the
    // message, so a failure tells which of the members is not registered.
    for (const char* pName : aszMembers) EXPECT_NE(pPreset->FindVariable(pName), nullptr) << pName;

    // The setters take the name without "m_", so "sID" reaches m_sID and "fSlomoTime" reaches
    // m_fSlomoTime. The fields are then read directly to show that the value landed in the object
    // itself.
    EXPECT_TRUE(pPreset->SetStringVariable("sID", "HeavyHit"));
    EXPECT_TRUE(pPreset->SetBoolVariable("bForce", false));
    EXPECT_TRUE(pPreset->SetFloatVariable("fSlomoTime", 0.5f));
    EXPECT_TRUE(pPreset->SetFloatVariable("fLargeActSpeed", 0.25f));
    EXPECT_STREQ(pPreset->m_sID.GetText(), "HeavyHit");
    // The default is true, so false here can only come from the setter.
    EXPECT_FALSE(pPreset->m_bForce);
    EXPECT_FLOAT_EQ(pPreset->m_fSlomoTime, 0.5f);
    EXPECT_FLOAT_EQ(pPreset->m_fLargeActSpeed, 0.25f);
    // An unknown name is answered with false, so a caller can notice a misspelled member.
    EXPECT_FALSE(pPreset->SetFloatVariable("fNoSuchMember", 1.0f));
    // The test owns the preset. The null check is the one assertion that ends the test early, so
    // this line is reached whenever there is an object to delete.
    base::mem::Delete(pPreset);
}
