-- The in-game heads-up display: the library "hud", made by the in-game mode as
-- the script component "HUD" under the GUI root. Its player area (stage
-- "PlayerHUD") shows the hero's life as a bar, bound to the answer of his
-- "LIFE" component to "CurrentLifePct".
hud = hud or {}

hud.LifeBinding = "HUDPlayerLife"

function hud.Create(sName)
    local root = GUI.CreateDisplayObjectEx(sName, "CHUD", {})
    if root == nil then
        return nil
    end
    local player = GUI.CreateDisplayObject(root, "PlayerHUD", "CDisplayObjectContainer", {StageID = "PlayerHUD"})
    GUI.CreateDisplayObject(player, "LifeBack", "CSprite",
                            {SpriteSheetItem = "HUDBar", X = 0.04, Y = 0.06, ColorR = 0.15, ColorG = 0.05,
                             ColorB = 0.05, ColorA = 0.8})
    GUI.CreateDisplayObject(player, "LifeBar", "CProgressBar",
                            {BarSpriteSheetItem = "HUDBar", X = 0.04, Y = 0.06, ProgressPct = 1.0,
                             BlinkWhenDecreases = true, ColorR = 1.0, ColorG = 0.25, ColorB = 0.2})
    local label = GUI.CreateDisplayObject(player, "LifeLabel", "CLabel",
                                          {SkinItemType = "BigDescriptionLabel", X = 0.04, Y = 0.015})
    GUI.SetLabelText(label, "LIFE")
    GUI.Bind(hud.LifeBinding, "f", "CompMsg:[PLAYER]->LIFE->CurrentLifePct",
             "DisplayObjProp:" .. sName .. ".PlayerHUD.LifeBar->TargetProgressPct", 0.25)
    hud.CreateOxygen(root, sName)
    return root
end

-- The boss's life bar (stage "BossHUD"), made under the HUD sHUD at its first
-- showing and bound to the answer of sBoss's "LIFE" to "CurrentLifePct";
-- bShow false hides it and drops the binding.
function hud.ShowBossBar(sHUD, sBoss, bShow)
    local boss = GUI.GetDisplayObject(sHUD .. ".BossHUD")
    if boss == nil then
        local root = GUI.GetDisplayObject(sHUD)
        if root == nil then
            return
        end
        boss = GUI.CreateDisplayObject(root, "BossHUD", "CDisplayObjectContainer",
                                       {StageID = "BossHUD"})
        GUI.CreateDisplayObject(boss, "LifeBack", "CSprite", {SpriteSheetItem = "HUDBar", X = 0.35, Y = 0.9,
                                ColorR = 0.1, ColorG = 0.05, ColorB = 0.1, ColorA = 0.8})
        GUI.CreateDisplayObject(boss, "LifeBar", "CProgressBar", {BarSpriteSheetItem = "HUDBar", X = 0.35, Y = 0.9,
                                ProgressPct = 1.0, BlinkWhenDecreases = true, ColorR = 0.85, ColorG = 0.1, ColorB = 0.5})
    end
    GUI.Unbind("HUDBossLife")
    if bShow then
        GUI.Bind("HUDBossLife", "f", "CompMsg:" .. sBoss .. "->LIFE->CurrentLifePct",
                 "DisplayObjProp:" .. sHUD .. ".BossHUD.LifeBar->TargetProgressPct", 0.25)
    end
    GUI.SetProperties(boss, {Visible = bShow})
end

-- The hero's breath under water (stage "Oxygen", under the life bar), bound to
-- the answer of his "BREATH" component to "Oxigen" (a full breath is 1). His
-- breath component shows it while the breath is not full or while he dives.
function hud.CreateOxygen(root, sName)
    local oxygen = GUI.CreateDisplayObject(root, "Oxygen", "CDisplayObjectContainer", {StageID = "Oxygen", Enabled = false})
    GUI.CreateDisplayObject(oxygen, "Back", "CSprite", {SpriteSheetItem = "HUDBar", X = 0.04, Y = 0.11,
                            ColorR = 0.05, ColorG = 0.08, ColorB = 0.15, ColorA = 0.8})
    GUI.CreateDisplayObject(oxygen, "Bar", "CProgressBar", {BarSpriteSheetItem = "HUDBar", X = 0.04, Y = 0.11,
                            ProgressPct = 1.0, ColorR = 0.3, ColorG = 0.7, ColorB = 1.0})
    GUI.Bind("HUDPlayerOxygen", "f", "CompMsg:[PLAYER]->BREATH->Oxigen",
             "DisplayObjProp:" .. sName .. ".Oxygen.Bar->TargetProgressPct", 0.25)
end
