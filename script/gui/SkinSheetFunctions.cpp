// The "GUI" family that fills the GUI manager's registries: skins and their
// item types, animations, sprite sheets and their items and aliases, fonts,
// symbol tables, 2D sprite pools and the persistent sounds. Scalars are read
// first; lists and property sets are read in helpers afterwards, where no
// argument error can skip their destructors.
#include <lua.hpp>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/math/Vector2D.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/DisplayObjectAnimationDef.h"
#include "gui/core/GUIManager.h"
#include "gui/core/Skin.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/Stage.h"
#include "gui/core/TrackSet.h"
#include "script/ScriptBinding.h"

using base::global::CRntList;
using base::global::CRntString;
using base::global::CRntVector;
using GUI::CGUIManager;

namespace {

CGUIManager& Gui() { return *CGUIManager::GetInstance(); }

// A fresh heap property set that a definition or an item takes.
CProps* NewProps() {
    return base::mem::New<CProps>(base::mem::E_ALLOC_GUI, base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_APP);
}

// The read list as the vector the track builders take.
template <class T>
CRntVector<T> ToVector(const CRntList<T>& list) {
    CRntVector<T> vector;
    for (const T& value : list) vector.PushBack(value);
    return vector;
}

// ---- Skins

// LoadSkin(name): "gui/scripts/<name>.lua" as the library <name>, unless the skin exists.
int GuiLoadSkin(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().LoadSkin(ScriptText(pszName).CStr());
    return 0;
}

// CreateSkin(name): a new empty skin; the first one becomes the default.
int GuiCreateSkin(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().CreateSkin(ScriptText(pszName).CStr());
    return 0;
}

int GuiSetDefaultSkin(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().SetDefaultSkin(ScriptText(pszName).CStr());
    return 0;
}

int GuiDestroySkin(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().DestroySkin(ScriptText(pszName).CStr());
    return 0;
}

// CreateSkinItemTypeDef(skin, path, class, table): an item type ("Name") or a
// child definition ("Item.Child..."); the definition takes the table's set.
int GuiCreateSkinItemTypeDef(lua_State* pState) {
    const char* pszSkin = nullptr;
    const char* pszPath = nullptr;
    const char* pszClass = nullptr;
    if (!LuaReadArgs(pState, "sss_", &pszSkin, &pszPath, &pszClass)) return 0;
    ScriptCheckTableKeys(pState, 4);
    CProps* pProps = NewProps();
    if (pProps == nullptr) return 0;  // no memory for the properties
    if (!LuaReadArgs(pState, "ssst", &pszSkin, &pszPath, &pszClass, pProps)) {
        base::mem::Delete(pProps);
        return 0;
    }
    GUI::CSkin* pSkin = Gui().FindSkin(ScriptText(pszSkin).CStr());
    if (pSkin == nullptr) {
        base::mem::Delete(pProps);
        return 0;
    }
    // The skin frees the set when it makes nothing.
    pSkin->CreateItemTypeDef(ScriptText(pszPath), ScriptText(pszClass), pProps);
    return 0;
}

// The frames (argument 6) and the values (argument 7, a list of the letter) of
// a state's on-enter track.
template <class T>
void AddOnEnterTrack(lua_State* pState, GUI::CSkin& skin, const char* pszLetters, const CRntString& sItemType,
                     const CRntString& sState, const CRntString& sTarget) {
    CRntList<int32_t> frames;
    CRntList<T> values;
    LuaReadArgsUnchecked(pState, "_____I", 0, 1, &frames);
    LuaReadArgsUnchecked(pState, pszLetters, 0, 1, &values);
    skin.AddOnEnterAnimationTrack<T>(sItemType, sState, sTarget, ToVector(frames), ToVector(values));
}

// AddSkinItemTypeOnEnterAnimationTrack(skin, item type, state, value type,
// target, frames, values): a track of the state's on-enter animation; the
// state and its animation are made when missing. Value types "b", "f", "s".
int GuiAddSkinItemTypeOnEnterAnimationTrack(lua_State* pState) {
    const char* pszSkin = nullptr;
    const char* pszItemType = nullptr;
    const char* pszState = nullptr;
    const char* pszValueType = nullptr;
    const char* pszTarget = nullptr;
    if (!LuaReadArgsEx(pState, "sssss", 0, true, &pszSkin, &pszItemType, &pszState, &pszValueType, &pszTarget))
        return 0;
    GUI::CSkin* pSkin = Gui().FindSkin(ScriptText(pszSkin).CStr());
    const CRntString sItemType = ScriptText(pszItemType);
    if (pSkin == nullptr || pSkin->FindItemType(sItemType) == nullptr) return 0;
    const CRntString sState = ScriptText(pszState);
    const CRntString sTarget = ScriptText(pszTarget);
    switch (pszValueType[0]) {
        case 'b': AddOnEnterTrack<bool>(pState, *pSkin, "______B", sItemType, sState, sTarget); break;
        case 'f': AddOnEnterTrack<float>(pState, *pSkin, "______F", sItemType, sState, sTarget); break;
        case 's': AddOnEnterTrack<CRntString>(pState, *pSkin, "______S", sItemType, sState, sTarget); break;
        default: break;
    }
    return 0;
}

// ---- Animations

int GuiCreateAnimation(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().CreateAnimation(ScriptText(pszName).CStr());
    return 0;
}

// The track of the animation for the target goes; the set's last track takes
// its place. The length follows the tracks that stay.
void RemoveAnimationTrack(GUI::CDisplayObjectAnimationDef& def, const CRntString& sTarget) {
    int32_t iIndex = -1;
    GUI::CTrackSet* pSet = GUI::FindTrack(def.GetRootSet(), sTarget, iIndex);
    if (pSet == nullptr) return;
    pSet->RemoveTrack(iIndex);
    GUI::RecomputeAnimationLength(def);
}

// A track from the frames (argument 4) and the values (argument 5, a list of
// the letter). The values' read is not checked: no table gives a track
// without keys, and a sixth argument fails the read after the list was filled.
template <class T>
void AddAnimationTrack(lua_State* pState, GUI::CDisplayObjectAnimationDef& def, const char* pszLetters,
                       const CRntString& sTarget) {
    CRntList<int32_t> frames;
    CRntList<T> values;
    LuaReadArgsUnchecked(pState, "___I", 0, 1, &frames);
    LuaReadArgsUnchecked(pState, pszLetters, 0, 0, &values);
    GUI::AddTrack<T>(sTarget, def, ToVector(frames), ToVector(values));
}

// AddAnimationTrack(animation, value type, target, frames, values): the
// animation's track for the target replaced. Value types "f" and "s"; any
// other only removes the old track.
int GuiAddAnimationTrack(lua_State* pState) {
    const char* pszAnimation = nullptr;
    const char* pszValueType = nullptr;
    const char* pszTarget = nullptr;
    if (!LuaReadArgsEx(pState, "sss", 0, true, &pszAnimation, &pszValueType, &pszTarget)) return 0;
    GUI::CDisplayObjectAnimationDef* pDef = Gui().FindAnimation(ScriptText(pszAnimation).CStr());
    if (pDef == nullptr) return 0;
    const CRntString sTarget = ScriptText(pszTarget);
    RemoveAnimationTrack(*pDef, sTarget);
    switch (pszValueType[0]) {
        case 'f': AddAnimationTrack<float>(pState, *pDef, "____F", sTarget); break;
        case 's': AddAnimationTrack<CRntString>(pState, *pDef, "____S", sTarget); break;
        default: break;
    }
    return 0;
}

// ---- Sprite sheets

// AddSpriteSheet(name, width, height): the sizes rounded to whole texels.
int GuiAddSpriteSheet(lua_State* pState) {
    const char* pszName = nullptr;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    if (!LuaReadArgs(pState, "sff", &pszName, &fWidth, &fHeight)) return 0;
    Gui().AddSpriteSheet(ScriptText(pszName).CStr(), fWidth, fHeight);
    return 0;
}

int GuiDestroySpriteSheet(lua_State* pState) {
    const char* pszName = nullptr;
    bool bNotify = false;
    if (!LuaReadArgsEx(pState, "sb", 0, true, &pszName, &bNotify)) return 0;
    Gui().DestroySpriteSheet(ScriptText(pszName).CStr(), bNotify);
    return 0;
}

// AddSpriteSheetItem(item, sheet, table): the item built from the table; an
// empty sheet name is "[ALIAS]", a missing sheet is made first.
int GuiAddSpriteSheetItem(lua_State* pState) {
    const char* pszItem = nullptr;
    const char* pszSheet = nullptr;
    if (!LuaReadArgsEx(pState, "ss_", 0, true, &pszItem, &pszSheet)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CProps props;
    if (!LuaReadArgsEx(pState, "sst", 0, true, &pszItem, &pszSheet, &props)) return 0;
    Gui().AddSpriteSheetItem(ScriptText(pszItem).CStr(), ScriptText(pszSheet).CStr(), props);
    return 0;
}

// SetSpriteSheetItemAlias(alias, item, notify): the alias made again from the
// item's texture and first frame; an unknown item only removes the old alias.
int GuiSetSpriteSheetItemAlias(lua_State* pState) {
    const char* pszAlias = nullptr;
    const char* pszItem = nullptr;
    bool bNotify = false;
    if (!LuaReadArgsEx(pState, "ssb", 0, true, &pszAlias, &pszItem, &bNotify)) return 0;
    Gui().SetSpriteSheetItemAlias(ScriptText(pszAlias).CStr(), ScriptText(pszItem).CStr(), bNotify);
    return 0;
}

int GuiDestroySpriteSheetItemAlias(lua_State* pState) {
    const char* pszAlias = nullptr;
    bool bNotify = false;
    if (!LuaReadArgsEx(pState, "sb", 0, true, &pszAlias, &bNotify)) return 0;
    Gui().DestroySpriteSheetItem(ScriptText(pszAlias).CStr(), bNotify);
    return 0;
}

// GetSpriteSheetItemProps(item, stage): {ScaleX, ScaleY}, the item's size in
// GUI units on the stage.
int GuiGetSpriteSheetItemProps(lua_State* pState) {
    const char* pszItem = nullptr;
    const char* pszStage = nullptr;
    if (!LuaReadArgs(pState, "ss", &pszItem, &pszStage)) return 0;
    CGUIManager& gui = Gui();
    const GUI::CStage* pStage = gui.FindStage(ScriptText(pszStage).CStr());
    const GUI::CSpriteSheetItem* pItem = gui.FindSpriteSheetItem(ScriptText(pszItem).CStr());
    if (pStage == nullptr || pItem == nullptr) return 0;
    const base::math::CVector2D vSize = pItem->GetScreenSize(pStage->GetSceneSlot());
    CProps result;
    result.SetFloat(CRntString("ScaleX"), vSize.x);
    result.SetFloat(CRntString("ScaleY"), vSize.y);
    return LuaPushResults(pState, "t", &result);
}

// SetSpriteSheetItemFrameProperties(item, frame, table): the frame (grown to)
// takes the table's values.
int GuiSetSpriteSheetItemFrameProperties(lua_State* pState) {
    const char* pszItem = nullptr;
    int32_t iFrame = 0;
    if (!LuaReadArgs(pState, "si_", &pszItem, &iFrame)) return 0;
    ScriptCheckTableKeys(pState, 3);
    CProps props;
    if (!LuaReadArgs(pState, "sit", &pszItem, &iFrame, &props)) return 0;
    GUI::CSpriteSheetItem* pItem = Gui().FindSpriteSheetItem(ScriptText(pszItem).CStr());
    if (pItem == nullptr || iFrame < 0) return 0;
    pItem->SetFrameProperties(static_cast<uint32_t>(iFrame), props);
    return 0;
}

// ---- Fonts, symbols, pools and sounds

// AddFont(name, resource, embedded-sprites suffix, outline kind, sprites take
// the text colour).
int GuiAddFont(lua_State* pState) {
    const char* pszName = nullptr;
    const char* pszResource = nullptr;
    const char* pszSuffix = nullptr;
    int32_t iKind = 0;
    bool bFlag = false;
    if (!LuaReadArgs(pState, "sssib", &pszName, &pszResource, &pszSuffix, &iKind, &bFlag)) return 0;
    Gui().AddFont(ScriptText(pszName).CStr(), ScriptText(pszResource).CStr(), ScriptText(pszSuffix).CStr(), iKind,
                  bFlag);
    return 0;
}

// AddSymbolTable(index, name): the slot's table replaced.
int GuiAddSymbolTable(lua_State* pState) {
    int32_t iIndex = 0;
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "is", &iIndex, &pszName)) return 0;
    // A negative index names no slot (the manager reports the others it refuses).
    if (iIndex < 0) return 0;
    Gui().AddSymbolTable(iIndex, ScriptText(pszName).CStr());
    return 0;
}

// AddSymbolGlyphTable(index, glyph table, file, text).
int GuiAddSymbolGlyphTable(lua_State* pState) {
    int32_t iIndex = 0;
    const char* pszName = nullptr;
    const char* pszPath = nullptr;
    const char* pszText = nullptr;
    if (!LuaReadArgs(pState, "isss", &iIndex, &pszName, &pszPath, &pszText)) return 0;
    Gui().AddSymbolGlyphTable(iIndex, ScriptText(pszName).CStr(), ScriptText(pszPath).CStr(),
                              ScriptText(pszText).CStr());
    return 0;
}

// CreateSprite2DPool(texture, count): a pool unless one of the name exists.
int GuiCreateSprite2DPool(lua_State* pState) {
    const char* pszName = nullptr;
    int32_t iCount = 0;
    if (!LuaReadArgs(pState, "si", &pszName, &iCount)) return 0;
    // A negative count makes an empty pool.
    Gui().CreateSprite2DPool(ScriptText(pszName).CStr(), iCount > 0 ? static_cast<uint32_t>(iCount) : 0u);
    return 0;
}

int GuiPrefetchPersistentSound(lua_State* pState) {
    const char* pszName = nullptr;
    if (!LuaReadArgs(pState, "s", &pszName)) return 0;
    Gui().PrefetchPersistentSound(ScriptText(pszName).CStr());
    return 0;
}

constexpr luaL_Reg kRows[] = {{"LoadSkin", GuiLoadSkin},
                              {"CreateSkin", GuiCreateSkin},
                              {"SetDefaultSkin", GuiSetDefaultSkin},
                              {"DestroySkin", GuiDestroySkin},
                              {"CreateSkinItemTypeDef", GuiCreateSkinItemTypeDef},
                              {"AddSkinItemTypeOnEnterAnimationTrack", GuiAddSkinItemTypeOnEnterAnimationTrack},
                              {"CreateAnimation", GuiCreateAnimation},
                              {"AddAnimationTrack", GuiAddAnimationTrack},
                              {"AddSpriteSheet", GuiAddSpriteSheet},
                              {"DestroySpriteSheet", GuiDestroySpriteSheet},
                              {"AddSpriteSheetItem", GuiAddSpriteSheetItem},
                              {"SetSpriteSheetItemAlias", GuiSetSpriteSheetItemAlias},
                              {"DestroySpriteSheetItemAlias", GuiDestroySpriteSheetItemAlias},
                              {"GetSpriteSheetItemProps", GuiGetSpriteSheetItemProps},
                              {"SetSpriteSheetItemFrameProperties", GuiSetSpriteSheetItemFrameProperties},
                              {"AddFont", GuiAddFont},
                              {"AddSymbolTable", GuiAddSymbolTable},
                              {"AddSymbolGlyphTable", GuiAddSymbolGlyphTable},
                              {"CreateSprite2DPool", GuiCreateSprite2DPool},
                              {"PrefetchPersistentSound", GuiPrefetchPersistentSound},
                              {nullptr, nullptr}};

}  // namespace

const luaL_Reg* GetGuiSkinSheetFunctions() { return kRows; }
