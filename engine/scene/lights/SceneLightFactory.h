// The scene lights of a light set: the loaded light set behind a resource,
// a walk of its records (name and kind, in file order) and the scene light
// of a record's kind.
#pragma once

#include <cstdint>

#include "base/global/StrId.h"
#include "graphics/res/LightSetResource.h"

namespace base::res {
class CRes;
}

namespace engine::scene::sceneItems {

class CSceneLight;

// Record kinds of a light set.
enum ELightRecordKind : int32_t {
    E_LIGHT_RECORD_DIRECTIONAL = 1,
    E_LIGHT_RECORD_SPOT = 2,
    E_LIGHT_RECORD_OMNI = 3,
    E_LIGHT_RECORD_AMBIENT = 4,
};

// The light set of a render resource of the light-set type that has loaded its data; null otherwise.
const qvapi::res::CLightSetResource* GetLoadedLightSet(base::res::CRes* pRes);

// Calls fn(name, kind) for every light record of the set in file order; a
// record whose name cannot be read gives "".
template <class F>
void ForEachLightRecord(const qvapi::res::CLightSetResource& set, F&& fn) {
    const qvapi::res::CImageView& image = set.data;
    image.WalkList(qvapi::res::kLightSetListAt, [&](uint32_t uRecord, uint32_t) {
        uint32_t uNameAt = 0;
        uint32_t uKind = 0;
        const char* szName = nullptr;
        if (image.ReadWord(uRecord + qvapi::res::kLightNameAt, uNameAt)) szName = image.Text(uNameAt);
        image.ReadWord(uRecord + qvapi::res::kLightKindAt, uKind);
        fn(szName != nullptr ? szName : "", static_cast<int32_t>(uKind));
        return true;
    });
}

// A new, inactive scene light of the record kind (tag 9) with the name; null
// for any other kind or when memory runs out.
CSceneLight* CreateSceneLight(int32_t iKind, const base::global::CStrId& name);

}  // namespace engine::scene::sceneItems
