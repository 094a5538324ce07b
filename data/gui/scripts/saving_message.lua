-- The save notice: while the game writes its saved game (a checkpoint, a room
-- entered) "SAVING" and the warning not to switch off show in the lower left
-- corner of the screen, for at least fMinTime s so that they can be read. The
-- game's callbacks (init.lua) show and hide it.
saving_message = saving_message or {}

saving_message.sName = "SaveNotice"
saving_message.fMinTime = 2.0
-- Counts the notices shown, so that the end of an earlier one's time does not hide a later one.
saving_message.iShown = 0
saving_message.bWriting = false
saving_message.bTimeOver = false

function saving_message.Show()
    saving_message.iShown = saving_message.iShown + 1
    saving_message.bWriting = true
    saving_message.bTimeOver = false
    if GUI.GetDisplayObject(saving_message.sName) == nil then
        local notice = GUI.CreateDisplayObject("[Root]", saving_message.sName, "CDisplayObjectContainer", {})
        if notice ~= nil then
            local title = GUI.CreateDisplayObject(notice, "Title", "CLabel",
                                                  {SkinItemType = "BigDescriptionLabel", X = 0.04, Y = 0.84})
            GUI.SetLabelText(title, "SAVING")
            local warning = GUI.CreateDisplayObject(notice, "Warning", "CLabel",
                                                    {SkinItemType = "BigDescriptionLabel", X = 0.04, Y = 0.9})
            GUI.SetLabelText(warning, "#GUI_SAVEICON02")
        end
    end
    Game.AddGUISF(saving_message.fMinTime, saving_message.OnTimeOver, "i", saving_message.iShown)
end

-- The write has ended (written or failed): the notice goes once it has been shown long enough.
function saving_message.Hide()
    saving_message.bWriting = false
    if saving_message.bTimeOver then
        GUI.DestroyDisplayObject(saving_message.sName)
    end
end

function saving_message.OnTimeOver(iShown)
    if iShown ~= saving_message.iShown then
        return
    end
    saving_message.bTimeOver = true
    if not saving_message.bWriting then
        GUI.DestroyDisplayObject(saving_message.sName)
    end
end
