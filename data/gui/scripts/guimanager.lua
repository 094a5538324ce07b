-- The GUI manager's script of the demo data. The GUI manager imports it as the
-- library "GUIManager" when it starts and calls OnDestroying when it shuts down.
-- It registers the sprite sheets, the fonts and the default skin the screens use.
GUIManager = GUIManager or {}
guicallbacks = guicallbacks or {}

-- Set once the manager imported the script.
GUIManager.bLoaded = true

-- The design screen is 1200 x 720; an item of a sheet declared that size with
-- its whole texture fills the screen.
local kScreenW, kScreenH = 1200, 720

GUIManager.WhiteSheet = "gui/textures/whitesquare.bctex"
GUIManager.SplashSheet = "gui/textures/splashes.bctex"
GUIManager.FrameSheet = "gui/textures/frame.bctex"
-- The panel frame's nine parts, row by row, as a CSpriteGrid's Set9Grid takes them.
GUIManager.FrameItems = {"Frame_TL", "Frame_T", "Frame_TR", "Frame_L", "Frame_C", "Frame_R", "Frame_BL", "Frame_B",
                         "Frame_BR"}
GUIManager.Font = "Demo"

-- "WhiteSquare": a plain screen-sized white area, tinted by its object's colour.
-- "HUDBar": the same white, the size of the HUD's life bar.
local function AddSheets()
    GUI.AddSpriteSheet(GUIManager.WhiteSheet, kScreenW, kScreenH)
    GUI.AddSpriteSheetItem("WhiteSquare", GUIManager.WhiteSheet, {UScale = 1.0, VScale = 1.0})
    GUI.AddSpriteSheetItem("HUDBar", GUIManager.WhiteSheet, {UScale = 0.25, VScale = 0.03})
    -- The four splashes, each a quarter of one texture, each the whole screen.
    GUI.AddSpriteSheet(GUIManager.SplashSheet, kScreenW * 2, kScreenH * 2)
    local splashes = {splashlegal = {0, 0}, splashantipiracyjap = {1, 0}, splashbrisalt = {0, 1},
                      splashengine = {1, 1}}
    for name, at in pairs(splashes) do
        GUI.AddSpriteSheetItem(name, GUIManager.SplashSheet, {UOffset = at[1] * 0.5, VOffset = at[2] * 0.5,
                                                              UScale = 0.5, VScale = 0.5})
    end
    -- The frame's texture is 24 x 24 texels, a design pixel each: its corners
    -- and edges are 8 pixels thick on the design screen.
    GUI.AddSpriteSheet(GUIManager.FrameSheet, 24, 24)
    for i, name in ipairs(GUIManager.FrameItems) do
        GUI.AddSpriteSheetItem(name, GUIManager.FrameSheet,
                               {TextureWidth = 24, TextureHeight = 24, UPixelOffset = ((i - 1) % 3) * 8,
                                VPixelOffset = math.floor((i - 1) / 3) * 8, UPixelScale = 8, VPixelScale = 8})
    end
end

-- One font for every text; "trajan_small" is the labels' default font name.
local function AddFonts()
    GUI.AddFont(GUIManager.Font, "gui/fonts/demo.bfont", "", 0, false)
    GUI.AddFont("trajan_small", "gui/fonts/demo.bfont", "", 0, false)
end

-- The colour of a part in a state, as on-enter tracks of the item type.
local function Tint(sItem, sState, sTarget, r, g, b, a)
    for channel, value in pairs({R = r, G = g, B = b, A = a}) do
        GUI.AddSkinItemTypeOnEnterAnimationTrack("Default", sItem, sState, "f", sTarget .. ":Color" .. channel,
                                                 {0}, {value})
    end
end

-- The default skin: the large description text and the main menu's entries.
-- An entry is a row ("MenuEntry") whose button ("MenuButton") shows the entry's
-- id; the button's states tint its label and its background, and it sounds
-- when selected and when activated (the sounds of the class "gui_resources").
-- Sizes are fractions of the screen, not of the parent.
local function AddSkin()
    GUI.CreateSkin("Default")
    GUI.SetDefaultSkin("Default")
    GUI.CreateSkinItemTypeDef("Default", "BigDescriptionLabel", "CLabel",
                              {Font = GUIManager.Font, ColorR = 4.0, ColorG = 4.0, ColorB = 4.0})
    GUI.CreateSkinItemTypeDef("Default", "MenuEntry", "CScrollMenuEntryItemRenderer", {SizeX = 0.4, SizeY = 0.07})
    GUI.CreateSkinItemTypeDef("Default", "MenuEntry.Button", "CButton", {SkinItemType = "MenuButton"})
    -- The entry's value (the options' settings), right of its button.
    GUI.CreateSkinItemTypeDef("Default", "MenuEntry.ValueLabel0", "CLabel",
                              {Font = GUIManager.Font, X = 0.42, Y = 0.01, ColorR = 3.0, ColorG = 3.0, ColorB = 2.0})
    GUI.CreateSkinItemTypeDef("Default", "MenuButton", "CButton",
                              {SizeX = 0.4, SizeY = 0.06, OnSelectedSound = "ui/select",
                               OnActivatedSound = "ui/confirm"})
    GUI.CreateSkinItemTypeDef("Default", "MenuButton.Background", "CSprite",
                              {SpriteSheetItem = "WhiteSquare", Autosize = false, SizeX = 0.4, SizeY = 0.06})
    GUI.CreateSkinItemTypeDef("Default", "MenuButton.Label", "CLabel", {Font = GUIManager.Font, X = 0.02, Y = 0.01})
    Tint("MenuButton", "Unselected", "Background", 0.3, 0.3, 0.4, 0.6)
    Tint("MenuButton", "Unselected", "Label", 2.4, 2.4, 2.4, 1.0)
    Tint("MenuButton", "Selected", "Background", 0.9, 0.7, 0.2, 0.9)
    Tint("MenuButton", "Selected", "Label", 4.0, 4.0, 4.0, 1.0)
    Tint("MenuButton", "Disabled", "Background", 0.15, 0.15, 0.15, 0.6)
    Tint("MenuButton", "Disabled", "Label", 1.0, 1.0, 1.0, 1.0)
    Tint("MenuButton", "SelectedDisabled", "Background", 0.4, 0.3, 0.1, 0.8)
    Tint("MenuButton", "SelectedDisabled", "Label", 1.2, 1.2, 1.2, 1.0)
    -- A list's scroll bar: the scroller is its thumb, a bright bar while there
    -- is something to scroll, a dim one when there is not.
    GUI.CreateSkinItemTypeDef("Default", "ListScrollBar", "CScrollBar", {})
    GUI.CreateSkinItemTypeDef("Default", "ListScrollBar.Scroller", "CScroller", {SkinItemType = "ListScrollThumb"})
    GUI.CreateSkinItemTypeDef("Default", "ListScrollThumb", "CScroller", {SizeX = 0.012, SizeY = 0.1})
    GUI.CreateSkinItemTypeDef("Default", "ListScrollThumb.Background", "CSprite",
                              {SpriteSheetItem = "WhiteSquare", Autosize = false, SizeX = 0.012, SizeY = 0.1})
    Tint("ListScrollThumb", "Unselected", "Background", 3.2, 2.6, 0.8, 1.0)
    Tint("ListScrollThumb", "Selected", "Background", 3.6, 3.0, 1.2, 1.0)
    Tint("ListScrollThumb", "Disabled", "Background", 0.8, 0.8, 1.0, 0.6)
end

AddSheets()
AddFonts()
AddSkin()
-- Screens without a stage of their own (the intro's splashes, the menus, the
-- messages) show on "Up", the slot the intro clears and fills.
GUI.SetProperties("[Root]", {StageID = "Up"})
GUI.SetStageEnabled("Up", true)

function GUIManager.OnDestroying()
    print("demo: GUI shut down")
end

-- The GUI's input callbacks: the focused device and the key configuration changed.
function guicallbacks.OnInputFocusedDeviceChanged(sDevice)
    print("demo: input device " .. tostring(sDevice))
end

function guicallbacks.OnInputCfgChanged(sConfiguration)
    print("demo: key configuration " .. tostring(sConfiguration))
end
