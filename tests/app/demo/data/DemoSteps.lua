-- Steps the demo room test runs inside the room, one call at a time, between
-- frames that press keys. Each step returns a number for the test to check and
-- raises on anything it cannot do.
DemoSteps = {}

local function PlayerName()
    local hPlayer = Game.GetPlayer()
    if hPlayer == nil then error("no player handle") end
    local sName = Game.GetPlayerName()
    if sName == nil or sName == "" then error("no player name") end
    return sName
end

-- Puts the player on the room's start point, input switched off: its x there.
function DemoSteps.PlayerToStart()
    local sName = PlayerName()
    Game.TeleportEntityToLandmark(sName, "RoomA_Start", true, 0, false, 0, 0, 0)
    Game.SetPlayerInputEnabled(false, true)
    DemoSteps.vStart = Game.GetEntityPosition(sName)
    if DemoSteps.vStart == nil then error("no player position") end
    return DemoSteps.vStart.x
end

function DemoSteps.InputOn()
    Game.SetPlayerInputEnabled(true, false)
    return 1
end

-- How far right of the start point the player stands.
function DemoSteps.MovedRight()
    local v = Game.GetEntityPosition(PlayerName())
    if v == nil then error("no player position") end
    return v.x - DemoSteps.vStart.x
end

-- Reads the follow camera's values and changes one: the value read back.
function DemoSteps.TuneFollowCamera()
    local tValues = Game.GetCameraCtrlValues("PUREFOLLOW")
    local iCount = 0
    for _ in pairs(tValues) do iCount = iCount + 1 end
    if iCount == 0 then error("the follow camera has no values") end
    if not Game.SetCameraCtrlValue("PUREFOLLOW", "fTrackLookAngleX", 21) then
        error("the follow camera refused its value")
    end
    return Game.GetCameraCtrlValue("PUREFOLLOW", "fTrackLookAngleX")
end

-- The player's experience as the progression statistics give it.
function DemoSteps.StatsPX()
    local tStats = Game.GetPXStats()
    if tStats == nil then error("no experience statistics") end
    return tStats.PX
end

-- The player's "ITEM_PX".
function DemoSteps.ItemPX()
    local fPX = Game.GetItemAmount(PlayerName(), "ITEM_PX")
    if fPX == nil then error("no player inventory") end
    return fPX
end

-- The player obtains the light power (without a refill): 1 once it is available.
function DemoSteps.ObtainLight()
    local sName = PlayerName()
    Game.ObtainMagicPower(sName, "light", false)
    return Game.IsMagicPowerAvailable(sName, "light") and 1 or 0
end
