-- The message manager's script of the demo data. The GUI manager imports it as
-- the library "MessageManager" when the main menu first makes the message
-- manager. It registers the style "Hint": a line of text low on the screen that
-- shows for a few seconds. There is no "Dialog" style: without it an I/O error
-- ends the game at once instead of waiting for an answer no one gives.
MessageManager = MessageManager or {}

local label = GUI.CreateDisplayObjectEx("HintLabel", "CLabel",
                                        {SkinItemType = "BigDescriptionLabel", X = 0.1, Y = 0.85})
if label ~= nil then
    GUI.AddMessageStyle("Hint", label, {Time = 4.0, Priority = 1})
end
MessageManager.bLoaded = true
