-- The GUI manager's script of the demo data. The GUI manager imports it as the
-- library "GUIManager" when it starts and calls OnDestroying when it shuts down.
GUIManager = GUIManager or {}
guicallbacks = guicallbacks or {}

-- Set once the manager imported the script.
GUIManager.bLoaded = true

function GUIManager.OnDestroying()
    print("demo: GUI shut down")
end

-- The GUI's input callbacks: the focused device and the key configuration changed.
function guicallbacks.OnInputFocusedDeviceChanged(sDevice)
    print("demo: input device " .. tostring(sDevice))
end

function guicallbacks.OnInputCfgChanged(sConfiguration)
    print("demo: key configuration " .. tostring(sConfiguration))
end
