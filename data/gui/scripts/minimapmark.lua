-- A note of the player's on the map: the library "minimapmark", asked by the
-- map for each custom mark (a CMinimapMark) it makes or reads back from the
-- profile. The mark shows the sprite-sheet item "Note" (the map sets it).
minimapmark = minimapmark or {}

function minimapmark.Create(sName)
    return GUI.CreateDisplayObjectEx(sName, "CMinimapMark", {})
end
