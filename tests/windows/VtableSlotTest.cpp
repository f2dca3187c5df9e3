// The interfaces REAPER calls through (or hands over as) vtables, called by the slot numbers of REAPER's compiler:
// one slot for the destructor, then the methods in declaration order. A g++ layout (two destructor slots) would put
// every method one slot later, and these calls would reach the wrong one.
#include <gtest/gtest.h>

#include <string>

#include "platform/reaper/IReaperControlSurface.h"
#include "platform/reaper/Midi.h"
#include "platform/reaper/Registrations.h"
#include "sim/VtableSlot.h"

namespace {

using sim::callVtableSlot;

class NamedSurface final : public IReaperControlSurface {
 public:
  const char* GetTypeString() override { return "type"; }
  const char* GetDescString() override { return "description"; }
  const char* GetConfigString() override { return "configuration"; }
  void Run() override { called += "Run "; }
  void SetSurfaceVolume(MediaTrack*, double volume) override { called += "Volume " + std::to_string(volume) + " "; }
  bool IsKeyDown(int key) override { return key == 42; }
  int Extended(int call, void*, void*, void*) override { return call + 1; }
  std::string called;
};

TEST(VtableSlotTest, ASurfaceAnswersInReapersSlots) {
  NamedSurface surface;
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, 1)), "type");
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, 2)), "description");
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, 3)), "configuration");
  callVtableSlot<void>(&surface, 5);
  callVtableSlot<void>(&surface, 7, static_cast<MediaTrack*>(nullptr), 0.5);
  EXPECT_EQ(surface.called, "Run Volume 0.500000 ");
  EXPECT_TRUE(callVtableSlot<bool>(&surface, 20, 42));
  EXPECT_EQ(callVtableSlot<int>(&surface, 21, 7, nullptr, nullptr, nullptr), 8);
}

class RecordingDevices final : public midi_Input, public midi_Output {
 public:
  MIDI_eventlist* GetReadBuf() override { return nullptr; }
  void Send(unsigned char status, unsigned char, unsigned char, int) override { sent += status; }
  void SendMsg(MIDI_event_t* msg, int) override { sent += msg->midi_message[0]; }
  int sent = 0;
};

class CountingList final : public MIDI_eventlist {
 public:
  void AddItem(MIDI_event_t*) override { ++size; }
  MIDI_event_t* EnumItems(int*) override { return nullptr; }
  void DeleteItem(int) override { --size; }
  int GetSize() override { return size; }
  void Empty() override { size = 0; }
  int size = 0;
};

class LineWriter final : public ProjectStateContext {
 public:
  void AddLine(const char* line) override { lines += line; }
  int GetLine(char*, int) override { return -1; }
  std::string lines;
};

TEST(VtableSlotTest, MidiDevicesEventListsAndProjectStatesAnswerInReapersSlots) {
  RecordingDevices devices;
  midi_Output* output = &devices;
  MIDI_event_t event{0, 3, {0x90, 60, 100, 0}};
  callVtableSlot<void>(output, 1, static_cast<unsigned char>(0x80), static_cast<unsigned char>(1),
                       static_cast<unsigned char>(2), 0);
  callVtableSlot<void>(output, 2, &event, 0);
  EXPECT_EQ(devices.sent, 0x80 + 0x90);
  midi_Input* input = &devices;
  EXPECT_EQ(callVtableSlot<MIDI_eventlist*>(input, 1), nullptr);

  CountingList list;
  callVtableSlot<void>(&list, 1, &event);
  callVtableSlot<void>(&list, 1, &event);
  callVtableSlot<void>(&list, 3, 0);
  EXPECT_EQ(callVtableSlot<int>(&list, 4), 1);
  callVtableSlot<void>(&list, 5);
  EXPECT_EQ(list.size, 0);

  LineWriter writer;
  callVtableSlot<void>(&writer, 1, "<TESSARON");
  EXPECT_EQ(writer.lines, "<TESSARON");
  EXPECT_EQ(callVtableSlot<int>(&writer, 2, static_cast<char*>(nullptr), 0), -1);
}

}  // namespace
