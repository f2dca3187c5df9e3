-- Run by scripts/ardour-check through ardour7-lua: Ardour hosts the plug-in module on a MIDI track with the Dummy
-- audio backend, feeds it MIDI while blocks run, sets its parameter, saves, reloads and closes the session.
-- Arguments: the session folder, and "create" or "reload". Prints "check: ..." lines; any error ends it non-zero.
-- The engine runs blocks on its own thread; the script waits while it does.
local folder, step = arg[1], arg[2]
local name = "tessaron-check"

local function fail(message)
  print("check failed: " .. message)
  os.exit(1)
end

local function tessaronOn(route)
  local proc = route:nth_plugin(0)
  if proc:isnil() then return nil end
  local insert = proc:to_insert()
  if insert:isnil() or insert:plugin(0):name() ~= "Tessaron" then return nil end
  return proc
end

local function runBlocks(milliseconds)
  ARDOUR.LuaAPI.usleep(milliseconds * 1000)
end

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")

if step == "create" then
  local session = create_session(folder, name, 48000)
  if not session then fail("no session") end
  local tracks = session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
      ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, ARDOUR.PluginInfo(), nil, nil, 1, "Controller",
      ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local plugin = ARDOUR.LuaAPI.new_plugin(session, "Tessaron", ARDOUR.PluginType.LXVST, "")
  if plugin:isnil() then fail("Ardour does not find Tessaron") end
  if not track:add_processor_by_index(plugin, 0, nil, true) then fail("Tessaron was not added") end
  runBlocks(200)
  -- MIDI into the track while the engine runs blocks: notes and a controller.
  local midi = track:to_track():to_midi_track()
  for _, bytes in ipairs({{0x90, 60, 100}, {0xB0, 1, 64}, {0x80, 60, 0}}) do
    local message = C.ByteVector()
    message:add(bytes)
    if not midi:write_immediate_event(Evoral.EventType.MIDI_EVENT, message:size(), message:to_array()) then
      fail("the MIDI did not reach the track")
    end
    runBlocks(50)
  end
  runBlocks(200)
  -- Its one parameter shows the instance ID and snaps back to it when set.
  local proc = tessaronOn(track)
  if not proc then fail("Tessaron is not on the track") end
  ARDOUR.LuaAPI.set_processor_param(proc, 0, 0.5)
  runBlocks(100)
  print("check: parameter " .. tostring(ARDOUR.LuaAPI.get_processor_param(proc, 0)))
  session:save_state("", false, false, false, false, false)
  print("check: saved")
  close_session()
else
  local session = load_session(folder, name)
  if not session then fail("the session does not load") end
  local track = session:route_by_name("Controller")
  if track:isnil() then fail("the track is gone") end
  local proc = tessaronOn(track)
  if not proc then fail("Tessaron is not on the track after the reload") end
  runBlocks(200)
  print("check: parameter " .. tostring(ARDOUR.LuaAPI.get_processor_param(proc, 0)))
  session:save_state("", false, false, false, false, false)
  print("check: reloaded")
  close_session()
end
