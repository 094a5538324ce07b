// The chain tests' world, on the effect tests' scratch folder and loaders: an
// engine with its item registry, the game manager's blackboards, and "Hero"
// with an animation, a model updater holding a rig with two whip nodes
// ("Grip" at x -3, "Tip" at x 3) and the whip mesh groups, and a chain of the
// class under test. The class's "swing" moves the tip up 0.1 a frame from
// y -1 and draws the chain on frames 10 to 20 (with a trail) and 24 to 26
// (without). Link model "RoomA/link.bcmdl" (a quad painted by its material
// colour), trail "RoomA/trail.bcmdl" (a ribbon riding the twenty trail
// dummies), both written by the render tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/math/Vector3D.h"

class CAnimationComponent;
class CChainComponent;
class CCharClass;
class CComponent;
class CEntity;
class CModelUpdaterComponent;

namespace chain_test {

// The trail dummy of a chain column and row.
std::string TrailDummy(int iColumn, int iRow);

class CChainWorld {
public:
    // Types, engine, game manager, the fixture files and the animation loader (the effect
    // fixture's SetUp has run).
    void Start(const std::string& sRoot);
    // The entity, the class and everything Start made.
    void Stop();

    // "Hero" (replacing an earlier one) with the chain class under "CHAIN", the model updater class under
    // "MODELUPDATER", and the extra components (class, key) before the binding; the rig loaded.
    void MakeHero(const char* szChainClass, const std::vector<std::pair<const char*, const char*>>& extra = {},
                  const char* szUpdaterClass = "CModelUpdaterComponent");
    // The chain's record: link model, cap 16, spacing 0.5, the nodes, then the tail fields.
    static base::file::CRntFile Record(const char* szModel, const std::vector<const char*>& nodes, const char* szTrail);
    // Sets the chain's parameters from the record.
    void SetParams(base::file::CRntFile& record);
    // The action "swing" at the frame's time, then one chain update.
    void UpdateAt(int iFrame);
    // Sends a command message with the fields to the chain; the handler's result.
    int32_t SendSet(const char* szName, const char* szLetters, const char* szText, int32_t iValue);
    // The component under the key.
    CComponent* Get(const char* szKey) const;
    // A mesh group of the owner's model shown.
    bool GroupShown(const char* szGroup) const;

    CCharClass* m_pClass = nullptr;
    CEntity* m_pHero = nullptr;
    CAnimationComponent* m_pAnim = nullptr;
    CModelUpdaterComponent* m_pUpdater = nullptr;
    CChainComponent* m_pChain = nullptr;
};

}  // namespace chain_test
