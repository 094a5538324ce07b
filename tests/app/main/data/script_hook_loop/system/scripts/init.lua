-- A start-up script that clears the hooks, sets one of its own and never
-- returns; it leaves a file first, so the test knows it is running.
debug.sethook()
debug.sethook(function() end, "", 1000000000)
local marker = io.open("script_running", "w")
marker:write("running")
marker:close()
while true do end
