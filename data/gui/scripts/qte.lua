-- The quick-time event's screen: the library "qte", made by the QTE manager
-- under the GUI root as "QTE". Its six button icons ("Btn_A" the jump button
-- Space, "Btn_B" p, "Btn_X" k, "Btn_Y" o, "Btn_L" AltGr, "Btn_R" e) stay hidden
-- until a QTE shows its button: a gold plate with the key's name.
qte = qte or {}

local kButtons = {
    {"Btn_A", "SPACE"}, {"Btn_B", "P"}, {"Btn_X", "K"}, {"Btn_Y", "O"}, {"Btn_L", "ALTGR"}, {"Btn_R", "E"},
}

function qte.Create(sName)
    local root = GUI.CreateDisplayObjectEx(sName, "CDisplayObjectContainer", {})
    if root == nil then
        return nil
    end
    for _, button in ipairs(kButtons) do
        local icon = GUI.CreateDisplayObject(root, button[1], "CDisplayObjectContainer",
                                             {X = 0.42, Y = 0.55, Enabled = false})
        GUI.CreateDisplayObject(icon, "Plate", "CSprite",
                                {SpriteSheetItem = "WhiteSquare", Autosize = false, SizeX = 0.16, SizeY = 0.09,
                                 ColorR = 0.8, ColorG = 0.6, ColorB = 0.1, ColorA = 0.85})
        local label = GUI.CreateDisplayObject(icon, "Key", "CLabel",
                                              {SkinItemType = "BigDescriptionLabel", X = 0.015, Y = 0.02})
        GUI.SetLabelText(label, button[2])
    end
    return root
end
