// CRailCameraCtrl ("RAIL"): moves the camera along camera settings authored
// on a logic path of the scenario. Each update it projects one entity
// (normally the player) onto every sub-path, weights the sub-paths by how
// near the entity is, reads the settings at the projected spots between the
// logic cameras of the points around them, and combines them; where the
// sub-paths do not cover the entity fully, the end cameras of the nearest
// sub-path (or the default logic camera) fill the rest. A logic camera's
// settings are what the dynamic camera makes of it at that spot. Configured
// by SetRail, kept until Reset. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"

struct SLogicCamera;
struct SLogicPath;
struct SLogicSubPath;
struct SRailCameraSetup;

class CRailCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CRailCameraCtrl, CCameraCtrl)

public:
    // Projection modes.
    static constexpr int32_t kMaxWeightSubpath = 0;
    static constexpr int32_t kSubpathsWeightedAverage = 1;
    static constexpr int32_t kNoMode = 0x7FFFFFFF;
    static constexpr float kEpsilon = 1.1920929e-7f;
    static constexpr float kAlmostOne = 0.9999999f;
    static constexpr float kRailUpdatePeriod = 0.1f;

    // The combined camera settings: position, direction, field of view, roll, focus
    // depth, the component's two interpolation speeds, the track look angles and the
    // safe-zone fractions (below 0: not set).
    struct SRailCameraParams {
        static constexpr int32_t kCount = 15;
        float m_af[kCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1.0f, -1.0f};

        // Entries 0 to 12 added; a set safe-zone fraction wins over an unset one, and of two
        // set ones the smaller.
        SRailCameraParams& operator+=(const SRailCameraParams& other);
        // Entries 0 to 12 scaled.
        SRailCameraParams Scaled(float fWeight) const;
        // From this toward the other by t (t of 1 or more gives the other); an unset
        // fraction of either side keeps the set one.
        SRailCameraParams Lerp(const SRailCameraParams& other, float fT) const;
    };

    struct SSubPathProjectionConfig {
        bool m_bEnabled = false;
        float m_fInner = -1.0f;
        float m_fOuter = -1.0f;
        float m_fLookAhead = 0.0f;
        base::global::CRntString m_sStartCamera;
        base::global::CRntString m_sEndCamera;
    };

    struct SSubPathProjectionResult {
        bool m_bValid = false;
        int32_t m_iSegment = -1;
        float m_fDistance = -1.0f;
        float m_fWeight = 0.0f;
        float m_fT = 0.0f;
        bool m_bFound = false;
        SRailCameraParams m_Params;
    };

    CRailCameraCtrl();
    ~CRailCameraCtrl() override;

    // The projection mode of a name (letter case ignored); kNoMode for another name.
    static int32_t ModeFromName(const char* szName);
    // The weight of a sub-path at a distance: 1 without an outer distance, falling to 0 there.
    static float Weight(float fDistance, float fInner, float fOuter);

    // The registered defaults; the camera tracks are read.
    void ApplyDefaults() override;
    // Takes the component's interpolation change speed over.
    void Activate(engine::items::camera::ICamera* pCamera) override;
    // Gives it back; the settings cache is emptied.
    void Deactivate() override;
    void UpdateDesired() override;
    // Forgets the rail.
    void Reset() override;
    // The base's; the next update's spots then jump without the speed limit.
    void PrepareValues() override;

    // Configures the rail; false when the path, a list length, the default logic camera
    // or a node camera does not match the scenario (what was filled so far stays, the
    // path name empty).
    bool SetRail(const SRailCameraSetup& setup);
    // The named entity is projected; an unknown name changes nothing.
    void SetProjectedEntity(const base::global::CRntString& sName);

    CEntity* GetProjectedEntity() const { return m_wpProjected.Get(); }
    const base::global::CRntString& GetPathName() const { return m_sPath; }
    int32_t GetMode() const { return m_iMode; }
    const base::global::CRntVector<SSubPathProjectionResult>& GetResults() const { return m_Results; }
    const base::global::CRntVector<SSubPathProjectionConfig>& GetConfigs() const { return m_Configs; }
    uint32_t GetNodeCameraCount() const { return m_NodeCameras.GetCount(); }
    // The settings a logic camera gives (from the cache when there).
    SRailCameraParams GetCameraParams(const SLogicCamera& camera);

private:
    void Project(const SLogicSubPath& subPath, uint32_t uIndex);
    // The settings at the spot of result uIndex on sub-path uIndex; false when a needed camera lacks.
    bool ParamsAtSpot(const SLogicPath& path, uint32_t uIndex, SRailCameraParams& out);
    // The fill of the rest weight; false without an enabled sub-path.
    bool FillParams(const SLogicPath& path, SRailCameraParams& out);
    SLogicPath* FindPath() const;
    void ClearCache();

    base::global::CWeakPtr<CEntity> m_wpProjected;
    base::math::CVector3D m_vLastPosition;
    base::math::CVector3D m_vMoveDirection;
    base::global::CRntString m_sPath;
    base::global::CRntVector<SLogicCamera*> m_NodeCameras{0, 16, nullptr, true};
    int32_t m_iMode = kNoMode;
    float m_fSavedInterpChangeSpeed = -1.0f;
    float m_fOwnInterpChangeSpeed = 1.0f;
    SLogicCamera* m_pDefaultCamera = nullptr;
    base::global::CRntVector<SSubPathProjectionConfig> m_Configs;
    base::global::CRntVector<SSubPathProjectionResult> m_Results;
    base::global::CRntHash<SRailCameraParams> m_Cache;
    float m_fMaxPathSpeed = -1.0f;
};
