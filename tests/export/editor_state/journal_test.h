#pragma once
// What the tests of the editor's record of changes stand on: the small
// board open in the in-process stand-in, and a record kept in a folder of
// the test's own. Case is the row of the test's table.

#include <gtest/gtest.h>

#include <memory>

#include "export/editor_state/editor_journal.h"
#include "sim/model/sim_application.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {

template <class Case>
class JournalTest : public ::testing::TestWithParam<Case> {
 protected:
  JournalTest() : sim(std::make_shared<sim::SimApplication>()), journal(folder.path()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
  }

  testsupport::TempFolder boards;
  testsupport::TempFolder folder;
  std::shared_ptr<sim::SimApplication> sim;
  EditorJournal journal;
};

}  // namespace quorvane::exporting
