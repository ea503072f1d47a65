/*
 * Checks that SetCheckValue changes a QCheckBox and fires toggled before it returns, with a main
 * of its own because widgets need a QApplication first.
 */
#include "viadefs/qt/check_value.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

namespace quorvane::settings {
namespace {

TEST(SetCheckValue, SetsTheStateAndFiresToggledAtOnce) {
  QCheckBox box;
  int toggles = 0;
  QObject::connect(&box, &QCheckBox::toggled, [&toggles](bool) { ++toggles; });
  SetCheckValue(&box, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(toggles, 1);
  // Setting the state it already has fires nothing, so the count stays at 1.
  SetCheckValue(&box, true);
  EXPECT_EQ(toggles, 1);
  SetCheckValue(&box, false);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(toggles, 2);
}

}  // namespace
}  // namespace quorvane::settings

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
