/*
 * Checks how a GUID made from four 32-bit words is written as text and compared, with fixed words
 * and with one freshly generated by REAPER.
 */
#include "kestrum/Guid.h"

#include "platform/reaper/reaper.h"
#include "tests/support/reaper/SimulatedReaper.h"

#include <gtest/gtest.h>

using kestrum::Guid;

namespace {

using GuidInReaper = SimulatedReaper;

TEST_F(GuidInReaper, ReadsAsThirtySixCharactersWithoutBraces) {
  const Guid guid(0x5FF5FB09, 0x91024CBA, 0xA3FB3467, 0xBA1BFE5D);
  EXPECT_EQ(guid.toString(), "5FF5FB09-9102-4CBA-A3FB-3467BA1BFE5D");

  GUID generated{};
  genGuid(&generated);
  const std::string text = Guid(generated).toString();
  EXPECT_EQ(text.size(), 36u);
  EXPECT_EQ(text.find_first_of("{}"), std::string::npos);
}

TEST(Guid, EqualsExactlyTheSameSixteenBytes) {
  const Guid guid(1, 2, 3, 4);
  EXPECT_EQ(guid, Guid(guid.guid()));
  EXPECT_NE(guid, Guid(1, 2, 3, 5));
  // 0x10002 and 2 share their low 16 bits, so just the upper half of the second word differs.
  EXPECT_NE(guid, Guid(1, 0x10002, 3, 4));
  EXPECT_NE(guid, Guid(0, 2, 3, 4));
}

}  // namespace
