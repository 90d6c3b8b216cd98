#include "stream/kind.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace zwidget_stream {
namespace {

// The kinds as the protocol lists them: byte, sender, connection level, letters.
struct Listed {
  Side side;
  bool connection;
  std::string letters;
};
const std::map<int, Listed>& listed() {
  static const std::map<int, Listed> kinds = {
      {1, {Side::Host, true, "issss"}},   {2, {Side::Host, false, ""}},
      {3, {Side::Host, false, "ss"}},     {4, {Side::Host, false, "s"}},
      {5, {Side::Host, false, "si"}},     {6, {Side::Host, false, "f"}},
      {7, {Side::Host, false, "fff"}},    {8, {Side::Host, false, "s"}},
      {9, {Side::Host, false, "ss"}},     {10, {Side::Host, false, "s"}},
      {11, {Side::Host, false, "s"}},     {12, {Side::Host, false, "b"}},
      {13, {Side::Host, false, ""}},      {14, {Side::Host, false, ""}},
      {15, {Side::Host, false, "f"}},     {16, {Side::Host, false, "s"}},
      {17, {Side::Host, false, "is"}},    {18, {Side::Host, false, "is"}},
      {19, {Side::Host, false, "sbs"}},   {20, {Side::Host, false, "s"}},
      {21, {Side::Host, false, ""}},      {22, {Side::Host, false, "s"}},
      {32, {Side::Host, true, "issss"}},  {33, {Side::Host, false, "sss"}},
      {34, {Side::Host, false, "s"}},     {35, {Side::Host, false, "s"}},
      {36, {Side::Host, false, "s"}},     {37, {Side::Host, false, "f"}},
      {64, {Side::Engine, true, "i"}},    {65, {Side::Engine, true, "s"}},
      {66, {Side::Engine, false, ""}},    {67, {Side::Engine, false, ""}},
      {68, {Side::Engine, false, "s"}},   {69, {Side::Engine, false, "s"}},
      {70, {Side::Engine, false, "s"}},   {71, {Side::Engine, false, "s"}},
      {72, {Side::Engine, false, "s"}},   {73, {Side::Engine, false, "s"}},
      {74, {Side::Engine, false, ""}},    {75, {Side::Engine, false, "ss"}},
      {76, {Side::Engine, false, "ss"}},  {77, {Side::Engine, false, "ss"}},
      {78, {Side::Engine, false, "s"}},   {79, {Side::Engine, false, "isb"}},
      {80, {Side::Engine, false, "is"}},  {81, {Side::Engine, false, "s"}},
      {82, {Side::Engine, false, "s"}},   {83, {Side::Engine, false, "b"}},
      {84, {Side::Engine, false, ""}},    {85, {Side::Engine, false, "fffffffffff"}},
      {86, {Side::Engine, false, "s"}},   {87, {Side::Engine, false, "is"}},
      {96, {Side::Engine, false, "s"}},   {97, {Side::Engine, false, "s"}},
      {98, {Side::Engine, false, "s"}},   {99, {Side::Engine, false, ""}},
      {100, {Side::Engine, false, ""}},   {101, {Side::Engine, false, "i"}},
  };
  return kinds;
}

TEST(Kind, EveryByteMapsAsListed) {
  EXPECT_EQ(listed().size(), 58u);
  for (int byte = 0; byte <= 255; ++byte) {
    const auto it = listed().find(byte);
    const std::optional<Kind> kind = Kind::from_u8(static_cast<uint8_t>(byte));
    const std::optional<Shape> s = shape(static_cast<uint8_t>(byte));
    const Shape* fast = shape_of_byte(static_cast<uint8_t>(byte));
    if (it == listed().end()) {
      EXPECT_FALSE(kind.has_value()) << byte;
      EXPECT_FALSE(s.has_value()) << byte;
      EXPECT_EQ(fast, nullptr) << byte;
      continue;
    }
    ASSERT_TRUE(kind.has_value()) << byte;
    ASSERT_TRUE(s.has_value()) << byte;
    // The reader's table says the same.
    ASSERT_NE(fast, nullptr) << byte;
    EXPECT_EQ(fast->letters, s->letters) << byte;
    EXPECT_EQ(fast->count, s->count) << byte;
    EXPECT_EQ(fast->side, s->side) << byte;
    EXPECT_EQ(fast->connection, s->connection) << byte;
    EXPECT_EQ(kind->to_u8(), byte);
    EXPECT_EQ(std::string(s->letters), it->second.letters) << byte;
    EXPECT_EQ(s->count, it->second.letters.size()) << byte;
    EXPECT_EQ(s->side, it->second.side) << byte;
    EXPECT_EQ(s->connection, it->second.connection) << byte;
    EXPECT_EQ(shape(*kind).letters, s->letters) << byte;
  }
}

TEST(Kind, NamedConstantsAreTheirBytes) {
  EXPECT_EQ(Kind(Kind::OpenPlain).to_u8(), 1);
  EXPECT_EQ(Kind(Kind::DeviceSafeArea).to_u8(), 22);
  EXPECT_EQ(Kind(Kind::OpenHosting).to_u8(), 32);
  EXPECT_EQ(Kind(Kind::ViewportHeight).to_u8(), 37);
  EXPECT_EQ(Kind(Kind::Opened).to_u8(), 64);
  EXPECT_EQ(Kind(Kind::ProbeAnswer).to_u8(), 87);
  EXPECT_EQ(Kind(Kind::EnginePlatformMessage).to_u8(), 96);
  EXPECT_EQ(Kind(Kind::Nodes).to_u8(), 101);
  EXPECT_TRUE(Kind::from_u8(19) == Kind(Kind::QueryAnswer));
  const Kind probe = *Kind::from_u8(18);
  EXPECT_TRUE(probe == Kind::Probe);
  EXPECT_FALSE(probe == Kind::ProbeAnswer);
  EXPECT_EQ(probe.id(), Kind::Probe);
}

TEST(Kind, KindOn) {
  EXPECT_EQ(kind_on(Kind::Theme, 3), "kind 9 on runtime 3");
  EXPECT_EQ(kind_on(Kind::Nodes, 4294967295u), "kind 101 on runtime 4294967295");
  EXPECT_EQ(side_name(Side::Host), "Host");
  EXPECT_EQ(side_name(Side::Engine), "Engine");
}

// A hosting stream takes only these of the application's kinds; a plain stream takes every
// application kind but the hosting ones. The helper's kinds travel on both.
TEST(Kind, EachStreamTakesItsKinds) {
  const std::set<int> hosting = {2, 10, 11, 12, 16, 17, 18, 20, 21, 22, 32, 33, 34, 35, 36, 37};
  const std::set<int> hosting_only = {32, 33, 34, 35, 36, 37};
  for (const auto& [byte, listed_kind] : listed()) {
    const Kind kind = *Kind::from_u8(static_cast<uint8_t>(byte));
    const bool engine = listed_kind.side == Side::Engine;
    EXPECT_EQ(hosting_stream_takes(kind), engine || hosting.count(byte) == 1) << byte;
    EXPECT_EQ(plain_stream_takes(kind), engine || hosting_only.count(byte) == 0) << byte;
  }
}

TEST(Kind, EveryKindHasItsOwnName) {
  EXPECT_EQ(kind_name(Kind::OpenPlain), "OpenPlain");
  EXPECT_EQ(kind_name(Kind::HostedStart), "HostedStart");
  EXPECT_EQ(kind_name(Kind::Died), "Died");
  std::map<std::string, int> seen;
  for (int byte = 0; byte < 256; ++byte) {
    if (auto k = Kind::from_u8(static_cast<uint8_t>(byte))) {
      EXPECT_FALSE(kind_name(*k).empty()) << byte;
      EXPECT_TRUE(seen.emplace(std::string(kind_name(*k)), byte).second) << kind_name(*k);
    }
  }
  EXPECT_EQ(seen.size(), 58u);
}

}  // namespace
}  // namespace zwidget_stream
