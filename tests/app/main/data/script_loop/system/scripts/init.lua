-- A start-up script that never returns; it leaves a file first, so the test
-- knows it is running.
local marker = io.open("script_running", "w")
marker:write("running")
marker:close()
while true do end
