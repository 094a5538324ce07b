-- The main menu's root: the library "menu_root", made by the main-menu mode as
-- the script component "MainMenu" under the GUI root. Screens are libraries of
-- their own ("gui/scripts/<Screen>.lua"); PushItemByClassName builds the named
-- one inside the root, in place of the one shown.
menu_root = menu_root or {}

-- The root's container, or nil before Create.
menu_root.root = nil
-- The screen shown and its library's name.
menu_root.screen = nil
menu_root.screenName = nil

function menu_root.Create(sName)
    local root = GUI.CreateDisplayObjectEx(sName, "CDisplayObjectContainer", {})
    menu_root.root = root
    menu_root.screen = nil
    menu_root.screenName = nil
    -- A dark ground over the whole screen and the demo's title on it.
    GUI.CreateDisplayObject(root, "Background", "CSprite",
                            {SpriteSheetItem = "WhiteSquare", ColorR = 0.05, ColorG = 0.06, ColorB = 0.1})
    local title = GUI.CreateDisplayObject(root, "Title", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.12})
    GUI.SetLabelText(title, "DUSKMERE DEMO")
    return root
end

-- The screen of the library sClassName replaces the one shown.
function menu_root.PushItemByClassName(sClassName)
    local screen = _G[sClassName]
    if menu_root.root == nil or type(screen) ~= "table" or type(screen.Create) ~= "function" then
        return
    end
    if menu_root.screen ~= nil then
        GUI.DestroyDisplayObject(menu_root.screen)
    end
    menu_root.screen = screen.Create(menu_root.root)
    menu_root.screenName = sClassName
    print("demo: menu screen " .. sClassName)
end

function menu_root.Destroy()
    menu_root.root = nil
    menu_root.screen = nil
    menu_root.screenName = nil
end
