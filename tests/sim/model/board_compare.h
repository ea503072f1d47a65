#pragma once
// Field-by-field board comparison for the reader, writer and generator tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sim/model/board.h"

namespace quorvane::testsupport {

using namespace quorvane::sim;

inline void ExpectSameBoard(const Board& a, const Board& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.units, b.units);
  EXPECT_EQ(a.designUnit, b.designUnit);
  EXPECT_EQ(a.maximumLayer, b.maximumLayer);
  EXPECT_EQ(a.layerNames, b.layerNames);
  ASSERT_EQ(a.viaDefinitions.size(), b.viaDefinitions.size());
  for (std::size_t i = 0; i < a.viaDefinitions.size(); ++i) {
    const ViaDefinition& x = a.viaDefinitions[i];
    const ViaDefinition& y = b.viaDefinitions[i];
    EXPECT_EQ(x.name, y.name) << "definition " << i;
    EXPECT_EQ(x.drill, y.drill) << x.name;
    EXPECT_EQ(x.startLayer, y.startLayer) << x.name;
    EXPECT_EQ(x.endLayer, y.endLayer) << x.name;
    EXPECT_EQ(x.stackLines, y.stackLines) << x.name;
  }
  ASSERT_EQ(a.vias.size(), b.vias.size());
  for (std::size_t i = 0; i < a.vias.size(); ++i) {
    EXPECT_EQ(a.vias[i].definition, b.vias[i].definition) << "via " << i;
    EXPECT_EQ(a.vias[i].x, b.vias[i].x) << "via " << i;
    EXPECT_EQ(a.vias[i].y, b.vias[i].y) << "via " << i;
    EXPECT_EQ(a.vias[i].signal, b.vias[i].signal) << "via " << i;
  }
}

// A folder named by the test environment (QUORVANE_SHARED_DIR, QUORVANE_SOURCE_DIR).
inline std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace quorvane::testsupport
