-- The main menu's extras: the castle's rooms, each started as a new game
-- there (Init.SelectRoom). Cancel or "BACK" goes back to the main menu.
RoomSelectScreen = RoomSelectScreen or {}

-- The entries keep the order the rooms were built in, not the castle's, so
-- that the routes recorded through this list keep their keys: a new room's
-- entry goes last, before BACK.
RoomSelectScreen.Entries = {"HALL", "CHASM", "CRYPT", "GALLERY", "THRONE", "WARD", "KEEP", "BARRACKS", "VAULT",
                            "SANCTUM", "BACK"}
-- The rooms of data/levels/Castle the entries start.
RoomSelectScreen.Rooms = {HALL = "Hall", CHASM = "Chasm", CRYPT = "Crypt", GALLERY = "Gallery", THRONE = "Throne", WARD = "Ward",
                          KEEP = "Keep", BARRACKS = "Barracks", VAULT = "Vault", SANCTUM = "Sanctum"}
-- The rows shown at once: the list scrolls them over the entries, a scroll bar
-- beside them shows where they are.
RoomSelectScreen.Rows = 7
RoomSelectScreen.list = nil
RoomSelectScreen.scroller = nil

function RoomSelectScreen.Create(parent)
    local screen = GUI.CreateDisplayObject(parent, "RoomSelectScreen", "CDisplayObjectContainer", {})
    menu_root.CreateFrame(screen, "Frame", 0.08, 0.28, 0.47, 0.6)
    local title = GUI.CreateDisplayObject(screen, "Heading", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.3})
    GUI.SetLabelText(title, "ROOM SELECT")
    local enabled = {}
    for i = 1, #RoomSelectScreen.Entries do
        enabled[i] = true
    end
    RoomSelectScreen.list, RoomSelectScreen.scroller =
        menu_root.CreateScrollList(screen, RoomSelectScreen.Entries, nil, enabled, RoomSelectScreen.OnActivated,
                                   RoomSelectScreen.Close, 0.1, 0.37, RoomSelectScreen.Rows)
    return screen
end

function RoomSelectScreen.OnShown(screen)
    if RoomSelectScreen.list ~= nil then
        GUI.SetFocused(RoomSelectScreen.list)
    end
end

function RoomSelectScreen.Close()
    RoomSelectScreen.list = nil
    RoomSelectScreen.scroller = nil
    menu_root.PopCurrentItem()
end

function RoomSelectScreen.OnActivated(item, dir)
    if dir ~= "ActivationButton" then
        return
    end
    if item == "BACK" then
        Game.AddGUISF(0, RoomSelectScreen.Close, "")
        return
    end
    local sRoom = RoomSelectScreen.Rooms[item]
    if sRoom ~= nil then
        Init.SelectRoom(sRoom)
    end
end
