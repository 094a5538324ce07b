-- The sprite-sheet items of the minimap, all on its grid texture: the player and
-- objective markers, the objective's guide arrow, the exit arrow, the secrets'
-- question mark and the icons of life and magic sources and teleporters.
-- minimapitems.Add(add) calls add(item, sheet, properties) for each, as
-- GUI.AddSpriteSheetItem takes them.
minimapitems = minimapitems or {}

minimapitems.Sheet = "gui/textures/texturegridminimap.bctex"

local items = {
    Player = {40, 0},
    Exit = {40, 12},
    Objetive = {40, 24},
    ObjetiveGuide = {40, 36},
    Interrogation = {52, 0},
    HealthFont = {52, 12},
    MagicFont = {52, 24},
    TeleporterRed = {52, 36},
    TeleporterGreen = {52, 36},
    TeleporterBlue = {52, 36},
}

function minimapitems.Add(add)
    for name, at in pairs(items) do
        add(name, minimapitems.Sheet, {TextureWidth = 64, TextureHeight = 64, UPixelOffset = at[1],
                                       VPixelOffset = at[2], UPixelScale = 9, VPixelScale = 9})
    end
end
