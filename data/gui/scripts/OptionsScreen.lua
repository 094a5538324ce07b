-- The options screen of both menus: each entry shows its value; accept or
-- right steps it forward, left back. The screen and graphics options apply at
-- once and are written to "l_config.ini", the volumes too (section SOUND).
-- Cancel goes back to the menu under it.
OptionsScreen = OptionsScreen or {}

OptionsScreen.Entries = {"FULL SCREEN", "SCREEN SIZE", "MOTION BLUR", "EDGE SMOOTHING", "MUSIC VOLUME", "VOLUME",
                         "BACK"}
OptionsScreen.list = nil
-- The volumes in tenths, as the settings hold them.
local function Volumes()
    local sound = Game.GetAppSoundCfg() or {}
    return sound.musicvolume or 10, sound.volume or 10
end

local function OnOff(b)
    return b and "ON" or "OFF"
end

-- The video modes as a list of {index, text}, in the engine's order.
local function VideoModes()
    local modes = {}
    local all = Game.GetVideoModes() or {}
    local i = 1
    while all[tostring(i)] ~= nil do
        modes[#modes + 1] = {index = i - 1, text = all[tostring(i)]}
        i = i + 1
    end
    return modes
end

local function CurrentMode(modes, screen)
    local text = tostring(screen.width) .. "x" .. tostring(screen.height)
    for k, mode in ipairs(modes) do
        if mode.text == text then
            return k
        end
    end
    return 0
end

local function Values()
    local screen = Game.GetAppScreenCfg() or {}
    local graphics = Game.GetAppGraphicsCfg() or {}
    local iMusic, iVolume = Volumes()
    return {OnOff(screen.fullscreen), tostring(screen.width) .. "x" .. tostring(screen.height),
            OnOff(graphics.motionblur), OnOff(graphics.morphologicalantialising),
            tostring(iMusic * 10) .. "%", tostring(iVolume * 10) .. "%", ""}
end

function OptionsScreen.Refresh()
    if OptionsScreen.list == nil then
        return
    end
    local values = Values()
    for i, entry in ipairs(OptionsScreen.Entries) do
        GUI.SetMenuListValue(OptionsScreen.list, entry, values[i], true, false)
    end
end

function OptionsScreen.Create(parent)
    local screen = GUI.CreateDisplayObject(parent, "OptionsScreen", "CDisplayObjectContainer", {})
    -- The panel holds the entries and their values (right of the entries).
    menu_root.CreateFrame(screen, "Frame", 0.08, 0.28, 0.62, 0.6)
    local title = GUI.CreateDisplayObject(screen, "Heading", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.3})
    GUI.SetLabelText(title, "OPTIONS")
    local enabled = {}
    for i = 1, #OptionsScreen.Entries do
        enabled[i] = true
    end
    OptionsScreen.list = menu_root.CreateList(screen, OptionsScreen.Entries, Values(), enabled,
                                              OptionsScreen.OnActivated, OptionsScreen.Close, 0.1, 0.37)
    return screen
end

function OptionsScreen.OnShown(screen)
    if OptionsScreen.list ~= nil then
        GUI.SetFocused(OptionsScreen.list)
    end
end

function OptionsScreen.Close()
    OptionsScreen.list = nil
    menu_root.PopCurrentItem()
end

local function Step(i, iStep, iCount)
    return (i - 1 + iStep + iCount) % iCount + 1
end

function OptionsScreen.OnActivated(item, dir)
    local iStep = dir == "Left" and -1 or 1
    if item == "BACK" then
        if dir == "ActivationButton" then
            Game.AddGUISF(0, OptionsScreen.Close, "")
        end
        return
    end
    local screen = Game.GetAppScreenCfg() or {}
    local modes = VideoModes()
    local iMode = CurrentMode(modes, screen)
    if item == "FULL SCREEN" or item == "SCREEN SIZE" then
        if #modes == 0 then
            return
        end
        local bFull = screen.fullscreen
        if item == "FULL SCREEN" then
            bFull = not bFull
            if iMode == 0 then
                iMode = 1
            end
        else
            iMode = iMode == 0 and 1 or Step(iMode, iStep, #modes)
        end
        Game.SetAppScreenCfg({videomode = modes[iMode].index, fullscreen = bFull})
        Game.SaveScreenCfg()
    elseif item == "MOTION BLUR" or item == "EDGE SMOOTHING" then
        local graphics = Game.GetAppGraphicsCfg() or {}
        if item == "MOTION BLUR" then
            Game.SetAppGraphicsCfg({motionblur = not graphics.motionblur})
        else
            Game.SetAppGraphicsCfg({morphologicalantialising = not graphics.morphologicalantialising})
        end
        Game.SaveGraphicsCfg()
    elseif item == "MUSIC VOLUME" or item == "VOLUME" then
        local iMusic, iVolume = Volumes()
        if item == "MUSIC VOLUME" then
            Game.SetAppSoundCfg({musicvolume = math.max(0, math.min(10, iMusic + iStep))})
        else
            Game.SetAppSoundCfg({volume = math.max(0, math.min(10, iVolume + iStep))})
        end
        Game.SaveSoundCfg()
    end
    print("demo: option " .. item .. " " .. tostring(Values()[1]) .. " " .. tostring(Values()[2]) .. " " ..
          tostring(Values()[3]) .. " " .. tostring(Values()[4]))
    OptionsScreen.Refresh()
end
