// The depth of field's inputs and the per-cutscene table.
#include "game/flow/cutscene/CutsceneDepthOfField.h"

#include <cmath>
#include <cstring>

#include "base/math/Vector3D.h"
#include "game/core/entity/Entity.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"

namespace {

// Floor of the distance that ComputeDepthOfField works with. With the player 1000 units from the
// camera the distance still counts as 3000, so the near value never falls below 1.5 * 3000 = 4500
// and the far value never below 54500.
constexpr float kDofMinDistance = 3000.0f;
constexpr float kDofNearFactor = 1.5f;
constexpr float kDofFarRange = 50000.0f;

// Rows are tried from the top and the first match ends the search, so a row with a take mark must
// stand before the row of the same name that accepts any take. For corvaleth2 a path holding
// "/01/" gets 999999, other takes get 9000.
struct SCutsceneDof {
    const char* szName;
    const char* szTakeMark;  // null: any take
    float fNear;
    float fFar;
};

// Per-cutscene depth of field; the first row whose name and take match wins.
constexpr SCutsceneDof kCutsceneDof[] = {
    {"corvaleth1", nullptr, 6000.0f, 15000.0f}, {"corvaleth2", "/01/", 999999.0f, 9999999.0f},
    {"corvaleth2", nullptr, 9000.0f, 40000.0f}, {"corvaleth3", "/02/", 10000.0f, 30000.0f},
    {"corvaleth3", nullptr, 5000.0f, 12000.0f}, {"corvaleth4", nullptr, 6500.0f, 40000.0f},
    {"quillane1", nullptr, 5000.0f, 10000.0f},  {"quillane2", nullptr, 6000.0f, 12000.0f},
    {"quillane3", nullptr, 8000.0f, 15000.0f},
};

}  // namespace

// Fills a snapshot that starts with the defaults of the struct, so a missing manager or object
// leaves its flag false. The take path is a pointer into the cutscene's own string, not a copy, so
// the result must be used while that cutscene lives.
SDepthOfFieldInput GatherDepthOfFieldInput() {
    SDepthOfFieldInput input;
    // Before start-up and after shut-down there is no game manager: no player, no camera.
    if (CGameManager* pGame = CGameManager::GetInstancePtr()) {
        const CEntity* pPlayer = pGame->GetPlayer();
        const CEntity* pCamera = pGame->GetCamera();
        input.bPlayer = pPlayer != nullptr;
        input.bCamera = pCamera != nullptr;
        if (pPlayer != nullptr) {
            const base::math::CVector3D& vPosition = pPlayer->GetPosition();
            input.vPlayerPosition[0] = vPosition.x;
            input.vPlayerPosition[1] = vPosition.y;
            input.vPlayerPosition[2] = vPosition.z;
        }
        base::math::CVector3D vCamera;
        base::math::CVector3D vView;
        // Having a camera entity and having a camera position are kept apart: when no view can be
        // read, bCamera may be true while bCameraPosition stays false, and ComputeDepthOfField
        // then measures from the origin.
        if (pGame->GetCameraView(vCamera, vView)) {
            input.bCameraPosition = true;
            input.vCameraPosition[0] = vCamera.x;
            input.vCameraPosition[1] = vCamera.y;
            input.vCameraPosition[2] = vCamera.z;
        }
    }
    // The cutscene player's current cutscene and the director's state.
    const CCutscenePlayer* pCutscenes = CCutscenePlayer::GetInstancePtr();
    const CCutscene* pCutscene = pCutscenes != nullptr ? pCutscenes->GetCurrent() : nullptr;
    if (pCutscene != nullptr) {
        input.bCutscene = true;
        input.bCutsceneActive = pCutscene->IsPlaying();
        input.szCutsceneName = pCutscenes->GetName().CStr();
        input.szTakePath = pCutscene->GetPath().CStr();
    }
    if (const CCutsceneDirector* pDirector = CCutsceneDirector::GetInstancePtr())
        input.iDirectorState = pDirector->GetState();
    return input;
}

// Writes the neutral value (0, 0, 0.8, 0) first, so a return without a match leaves near and far
// at 0.
void ComputeDepthOfField(const SDepthOfFieldInput& input, float aValue[4]) {
    aValue[0] = 0.0f;
    aValue[1] = 0.0f;
    aValue[2] = 0.8f;
    aValue[3] = 0.0f;
    // A current cutscene that is not playing counts as normal play here. Without a player or
    // camera entity the code goes on to the table instead.
    if (input.bPlayer && input.bCamera && (!input.bCutscene || !input.bCutsceneActive)) {
        const float* pCamera = input.vCameraPosition;
        const float aOrigin[3] = {0.0f, 0.0f, 0.0f};
        if (!input.bCameraPosition) pCamera = aOrigin;
        const float dx = input.vPlayerPosition[0] - pCamera[0];
        const float dy = input.vPlayerPosition[1] - pCamera[1];
        const float dz = input.vPlayerPosition[2] - pCamera[2];
        float fDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The negated test also catches a distance that is not a number, which then becomes 3000
        // as well.
        if (!(fDistance > kDofMinDistance)) fDistance = kDofMinDistance;
        // A distance of 4000 gives near 6000 and far 56000.
        aValue[0] = kDofNearFactor * fDistance;
        aValue[1] = aValue[0] + kDofFarRange;
        return;
    }
    // Only a playing cutscene with a name has a row of its own.
    if (!input.bCutscene || input.iDirectorState != CCutsceneDirector::E_STATE_PLAYING ||
        input.szCutsceneName == nullptr)
        return;
    // The name must match whole and in letter case, while the take mark may stand anywhere in the
    // path. A row with a mark is passed over when there is no path.
    for (const SCutsceneDof& row : kCutsceneDof) {
        if (std::strcmp(row.szName, input.szCutsceneName) != 0) continue;
        if (row.szTakeMark != nullptr &&
            (input.szTakePath == nullptr || std::strstr(input.szTakePath, row.szTakeMark) == nullptr))
            continue;
        aValue[0] = row.fNear;
        aValue[1] = row.fFar;
        return;
    }
}
