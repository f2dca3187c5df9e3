// The control surface, called by the slot numbers of REAPER's compiler (tests/windows/ReaperSlots.h): one slot for
// the destructor, then the methods in REAPER's order. A g++ layout (two destructor slots) would put every method one
// slot later, and these calls would reach the wrong one. (The MIDI devices, event lists and project-state contexts
// are checked in ReaperLayoutTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "platform/reaper/IReaperControlSurface.h"
#include "sim/VtableSlot.h"
#include "tests/windows/ReaperSlots.h"

namespace {

using sim::callVtableSlot;
namespace slot = reaper_slots::control_surface;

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
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, slot::GetTypeString)), "type");
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, slot::GetDescString)), "description");
  EXPECT_EQ(std::string(callVtableSlot<const char*>(&surface, slot::GetConfigString)), "configuration");
  callVtableSlot<void>(&surface, slot::Run);
  callVtableSlot<void>(&surface, slot::SetSurfaceVolume, static_cast<MediaTrack*>(nullptr), 0.5);
  EXPECT_EQ(surface.called, "Run Volume 0.500000 ");
  EXPECT_TRUE(callVtableSlot<bool>(&surface, slot::IsKeyDown, 42));
  EXPECT_EQ(callVtableSlot<int>(&surface, slot::Extended, 7, nullptr, nullptr, nullptr), 8);
}

}  // namespace
