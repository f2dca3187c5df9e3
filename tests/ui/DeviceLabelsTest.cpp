// The labels of MIDI devices in the header's and the editor's device lists.
#include <gtest/gtest.h>

#include "kestrum/MidiInputDevice.h"
#include "kestrum/MidiOutputDevice.h"
#include "tessaron/ui/DeviceLabels.h"
#include "tests/support/reaper/SimulatedReaper.h"

namespace {

// A label is the id, a dot, a space and the name, with the marker added for an absent device. An
// empty name keeps its place, so id 12 has two spaces before the marker.
TEST(DeviceLabelTest, IdNameAndWhetherTheDeviceIsThere) {
  const struct {
    const char* name;
    int id;
    bool connected;
    const char* label;
  } cases[] = {{"Pads", 3, true, "3. Pads"}, {"Pads", 3, false, "3. Pads <not present>"}, {"", 0, true, "0. "},
               {"", 12, false, "12.  <not present>"}};
  for (const auto& c : cases) {
    EXPECT_EQ(tessaron::deviceLabel(c.name, c.id, c.connected), c.label);
  }
}

class DeviceLabelsInReaperTest : public SimulatedReaper {};

// Covers the lookup of name and presence by id. Id 0 is an ordinary device, and an unnamed one
// keeps the trailing space.
TEST_F(DeviceLabelsInReaperTest, DevicesAreLabelledAsReaperKnowsThem) {
  reaper.setMidiInput(3, "Pads", false);
  reaper.setMidiOutput(0, "");
  EXPECT_EQ(tessaron::midiInputDeviceLabel(kestrum::MidiInputDevice(3)), "3. Pads <not present>");
  EXPECT_EQ(tessaron::midiOutputDeviceLabel(kestrum::MidiOutputDevice(0)), "0. ");
}

}  // namespace
