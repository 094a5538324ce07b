-- The map screen (the in-game mode's travel book): the library
-- "ingame_tab_selector", made by the in-game mode as "TravelBook" under the GUI
-- root, hidden until the select key ("b", a pad's BACK) opens it. It darkens
-- the room, names the room, lists the rooms of its level's map (the room being
-- played between dashes) and shows the map ("Minimap", the library "minimap")
-- with the hero's marker; the select key again closes it and brings the HUD
-- back.
ingame_tab_selector = ingame_tab_selector or {}

ingame_tab_selector.bOpen = false

function ingame_tab_selector.Create(sName)
    ingame_tab_selector.bOpen = false
    local book = GUI.CreateDisplayObjectEx(sName, "CDisplayObjectContainer", {Enabled = false})
    if book == nil then
        return nil
    end
    GUI.CreateDisplayObject(book, "Backdrop", "CSprite",
                            {SpriteSheetItem = "WhiteSquare", Autosize = false, X = 0.0, Y = 0.0, SizeX = 1.0,
                             SizeY = 1.0, ColorR = 0.02, ColorG = 0.02, ColorB = 0.06, ColorA = 0.85})
    local title = GUI.CreateDisplayObject(book, "Title", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.06, Y = 0.06})
    GUI.SetLabelText(title, "MAP")
    GUI.CreateDisplayObject(book, "Room", "CLabel", {SkinItemType = "BigDescriptionLabel", X = 0.06, Y = 0.14})
    GUI.CreateDisplayObject(book, "Rooms", "CLabel", {SkinItemType = "BigDescriptionLabel", X = 0.06, Y = 0.78})
    local help = GUI.CreateDisplayObject(book, "Help", "CLabel",
                                         {SkinItemType = "BigDescriptionLabel", X = 0.06, Y = 0.88})
    GUI.SetLabelText(help, "B: BACK")
    return book
end

-- The in-game mode asks before it opens the book; an open book closes instead.
function ingame_tab_selector.CanOpenTravelBook()
    if ingame_tab_selector.bOpen then
        ingame_tab_selector.Close()
        return {CanOpenTravelBook = false}
    end
    return {CanOpenTravelBook = true}
end

-- The in-game mode has shown the book (and hidden the HUD).
function ingame_tab_selector.OnFoldedButtonActivated()
    ingame_tab_selector.bOpen = true
    local map = GUI.GetDisplayObject("Minimap")
    if map ~= nil then
        GUI.SetProperties(map, {Enabled = true})
        minimap.ShowCurrentRoom(map)
    end
    local sRoom = tostring(Game.GetScenarioID())
    local room = GUI.GetDisplayObject("TravelBook.Room")
    if room ~= nil then
        GUI.SetLabelText(room, string.upper(sRoom))
    end
    local rooms = GUI.GetDisplayObject("TravelBook.Rooms")
    if rooms ~= nil and map ~= nil then
        GUI.SetLabelText(rooms, ingame_tab_selector.RoomList(map:GetScenarios(), sRoom))
    end
    print("demo: map open " .. tostring(minimap.sScenario) .. " " .. tostring(minimap.bFound))
end

-- The rooms of the map's level in order ("1", "2", ... as the map gives them),
-- the one being played between dashes.
function ingame_tab_selector.RoomList(scenarios, sCurrent)
    local sText = ""
    local i = 1
    while scenarios ~= nil and scenarios[tostring(i)] ~= nil do
        local sName = string.upper(scenarios[tostring(i)])
        if scenarios[tostring(i)] == sCurrent then
            sName = "-" .. sName .. "-"
        end
        sText = sText .. (i > 1 and "  " or "") .. sName
        i = i + 1
    end
    return sText
end

function ingame_tab_selector.Close()
    ingame_tab_selector.bOpen = false
    GUI.SetProperties("TravelBook", {Enabled = false})
    GUI.SetProperties("Minimap", {Enabled = false})
    GUI.SetProperties("HUD", {Enabled = true})
    print("demo: map closed")
end

function ingame_tab_selector.IsTravelBookOpened()
    return {Open = ingame_tab_selector.bOpen}
end
