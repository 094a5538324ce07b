-- The subtitle screen: the library "subtitle", made by the subtitle manager
-- under the GUI root as "subtitle". Its child "Message" (shown while a caption
-- speaks and the setting "Subtitles" asks for text) holds the label
-- "SubtitleArea" on a dark band across the lower screen.
subtitle = subtitle or {}

function subtitle.Create(sName)
    local root = GUI.CreateDisplayObjectEx(sName, "CDisplayObjectContainer", {})
    if root == nil then
        return nil
    end
    local message = GUI.CreateDisplayObject(root, "Message", "CDisplayObjectContainer", {Enabled = false})
    GUI.CreateDisplayObject(message, "Band", "CSprite",
                            {SpriteSheetItem = "WhiteSquare", Autosize = false, X = 0.1, Y = 0.8, SizeX = 0.8,
                             SizeY = 0.08, ColorR = 0.0, ColorG = 0.0, ColorB = 0.0, ColorA = 0.6})
    GUI.CreateDisplayObject(message, "SubtitleArea", "CLabel",
                            {SkinItemType = "BigDescriptionLabel", X = 0.13, Y = 0.815})
    return root
end

-- A caption's text has just been shown.
function subtitle.OnShown()
    print("demo: subtitle shown")
end
