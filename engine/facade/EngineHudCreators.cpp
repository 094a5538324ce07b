// The engine's creators of the HUD item handles.
#include "engine/facade/Engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/items/hud/Font.h"
#include "engine/items/hud/ScreenFade.h"
#include "engine/items/hud/Sprite2D.h"
#include "engine/items/hud/SpriteGrid2D.h"
#include "engine/items/hud/Text2D.h"

namespace {

// Construction with the next id and the creation steps; an item the registry
// refuses is released and deleted with the resource it was given.
template <class T>
T* CreateHudItem(CEngine& engine, const char* pPath, uint32_t* puId) {
    const uint32_t uId = engine.TakeNextItemId();
    T* pItem = base::mem::New<T>(base::mem::E_ALLOC_GRX, uId);
    PROJECT_GUARD(pItem != nullptr, "engine", nullptr);
    if (!engine.FinishItemCreation(pItem, pPath)) {
        base::res::CRes* pRes = pItem->GetResource();
        pItem->Release();
        base::mem::Delete(pItem);
        // The resource came from the resource manager, which therefore exists.
        if (pRes != nullptr) base::res::CResManager::GetInstance()->ReleaseResource(pRes);
        return nullptr;
    }
    if (puId != nullptr) *puId = uId;
    return pItem;
}

// A file a HUD item names but the data does not hold is said once per file: a
// damaged one is named by its render item.
template <class T>
T* ReportIfMissing(T* pItem, const char* pPath, const char* szWhat) {
    if (pPath == nullptr || pPath[0] == '\0' || (pItem != nullptr && pItem->GetResource() != nullptr)) return pItem;
    static std::vector<uint32_t> s_reported;
    const uint32_t uCrc = base::global::CStrId(pPath).GetCrc();
    if (std::find(s_reported.begin(), s_reported.end(), uCrc) == s_reported.end()) {
        s_reported.push_back(uCrc);
        LOG_WARN("engine", "%s \"%s\" is missing or unreadable; %s", szWhat, pPath,
                 std::strcmp(szWhat, "font") == 0 ? "its texts are not drawn" : "its sprites are not drawn");
    }
    return pItem;
}

}  // namespace

engine::items::hud::CSprite2D* CEngine::CreateSprite2D(const char* pTexturePath, uint32_t* puId) {
    return ReportIfMissing(CreateHudItem<engine::items::hud::CSprite2D>(*this, pTexturePath, puId), pTexturePath,
                           "texture");
}

engine::items::hud::CSpriteGrid2D* CEngine::CreateSpriteGrid2D(const char* pTexturePath, uint32_t* puId) {
    return ReportIfMissing(CreateHudItem<engine::items::hud::CSpriteGrid2D>(*this, pTexturePath, puId), pTexturePath,
                           "texture");
}

engine::items::hud::CText2D* CEngine::CreateText2D(uint32_t* puId) {
    return CreateHudItem<engine::items::hud::CText2D>(*this, nullptr, puId);
}

engine::items::hud::CFont* CEngine::CreateFont(const char* pFontPath, uint32_t* puId) {
    return ReportIfMissing(CreateHudItem<engine::items::hud::CFont>(*this, pFontPath, puId), pFontPath, "font");
}

engine::items::hud::CScreenFade* CEngine::CreateScreenFade(uint32_t* puId) {
    return CreateHudItem<engine::items::hud::CScreenFade>(*this, nullptr, puId);
}
