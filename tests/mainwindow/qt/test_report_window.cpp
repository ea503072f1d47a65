// The report window on the offscreen platform: the tree on the report, the
// map of the selected pair, every control reachable by Tab and named, and
// Save writing the text with the pictures beside it.

#include "mainwindow/qt/report_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <set>

#include "export/report/report_files.h"
#include "export/report/report_pdf.h"
#include "export/report/report_svg.h"
#include "export/report/report_text.h"
#include "mainwindow/qt/picture_view.h"
#include "mainwindow/qt/report_items.h"
#include "tests/export/report/report_fixture.h"
#include "tests/support/mnemonic_clashes_qt.h"
#include "tests/support/temp_folder.h"

namespace quorvane::mainwindow {
namespace {

class ReportWindowTest : public ::testing::Test {
 protected:
  ReportWindowTest() {
    const sim::Board board = testsupport::TestBoard(5, 200, 21, 1, false);
    record = std::make_shared<exporting::RunRecord>(
        testsupport::RecordChain(board, {}, out.FolderText(), fakes));
    window = std::make_unique<ReportWindow>(record, fakes.messages);
  }

  QTreeView* Tree() const { return window->findChild<QTreeView*>("tvwReport"); }
  QModelIndex FilesSection() const { return Tree()->model()->index(1, 0); }
  QModelIndex FileRow(int k, int column = 0) const {
    return Tree()->model()->index(k, column, FilesSection());
  }

  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  std::shared_ptr<exporting::RunRecord> record;
  std::unique_ptr<ReportWindow> window;
};

TEST_F(ReportWindowTest, TreeListsEveryFileWithItsHitsAndTools) {
  const QAbstractItemModel* model = Tree()->model();
  ASSERT_EQ(FilesSection().data().toString(), "Files");
  const auto& pairs = window->report().pairs;
  ASSERT_EQ(model->rowCount(FilesSection()), static_cast<int>(pairs.size()));
  for (int k = 0; k < model->rowCount(FilesSection()); ++k) {
    const exporting::ReportPair& p = pairs[static_cast<std::size_t>(k)];
    EXPECT_EQ(FileRow(k).data().toString().toStdString(),
              p.stem + "  " + p.topName + " --- " + p.bottomName);
    EXPECT_EQ(FileRow(k, 1).data().toLongLong(), p.hits);
    EXPECT_EQ(FileRow(k, 2).data().toString().toStdString(), p.fileName);
    ASSERT_EQ(model->rowCount(FileRow(k)), static_cast<int>(p.tools.size()));
    for (int j = 0; j < model->rowCount(FileRow(k)); ++j) {
      const exporting::ReportTool& t = p.tools[static_cast<std::size_t>(j)];
      EXPECT_EQ(model->index(j, 0, FileRow(k)).data().toString(), QString("T%1").arg(t.number));
      EXPECT_EQ(model->index(j, 1, FileRow(k)).data().toLongLong(), t.hits);
      EXPECT_EQ(model->index(j, 2, FileRow(k)).data().toString().toStdString(), t.sizeText + " mm");
    }
  }
}

// The run's format heads the tree as the output line words it, and the
// tool sizes carry the files' unit.
TEST_F(ReportWindowTest, NamesTheDrillFileFormatAndItsUnit) {
  auto rowNamed = [](const QAbstractItemModel* model, const QModelIndex& parent,
                     const QString& name) {
    for (int i = 0; i < model->rowCount(parent); ++i) {
      if (model->index(i, 0, parent).data().toString() == name) return model->index(i, 2, parent);
    }
    return QModelIndex();
  };
  const QModelIndex run = Tree()->model()->index(0, 0);
  EXPECT_EQ(rowNamed(Tree()->model(), run, "Drill file format").data().toString(),
            "3.3 metric, absolute, leading zeros omitted");

  const sim::Board board = testsupport::TestBoard(4, 40, 5, 1, false);
  testsupport::FakeServices second;
  testsupport::TempFolder secondOut;
  auto record = std::make_shared<exporting::RunRecord>(
      testsupport::RecordChain(board, {}, secondOut.FolderText(), second));
  record->options.format.units = exporting::DrillUnits::kInches;
  exporting::SetDigits(record->options.format, "2.5");
  ReportWindow inches(record, second.messages);
  const QAbstractItemModel* model = inches.findChild<QTreeView*>("tvwReport")->model();
  EXPECT_EQ(rowNamed(model, model->index(0, 0), "Drill file format").data().toString(),
            "2.5 inch, absolute, leading zeros omitted");
  const QModelIndex firstFile = model->index(0, 0, model->index(1, 0));
  EXPECT_TRUE(model->index(0, 2, firstFile).data().toString().endsWith(" in"));
}

TEST_F(ReportWindowTest, ShowsTheMapOfThePairSelectedByFileOrTool) {
  auto* map = window->findChild<PictureView*>("picDrillMap");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(window->shownPair(), 0);
  EXPECT_TRUE(map->accessibleDescription().startsWith("Drill map PVias1-2.drl"));

  // A tool row of the third file selects that file's map.
  Tree()->setCurrentIndex(Tree()->model()->index(0, 0, FileRow(2)));
  EXPECT_EQ(window->shownPair(), 2);
  EXPECT_TRUE(map->accessibleDescription().startsWith("Drill map PVias3-4.drl"))
      << map->accessibleDescription().toStdString();
  EXPECT_EQ(map->picture().title, map->accessibleDescription().toStdString());
  EXPECT_EQ(window->findChild<QTabWidget*>("tabPictures")->tabText(1), "&Drill map 3-4");
  EXPECT_EQ(map->size(), map->sizeHint());
  EXPECT_GT(map->sizeHint().width(), 600);

  // Rows outside the files leave the map as it is.
  Tree()->setCurrentIndex(Tree()->model()->index(2, 0));
  EXPECT_EQ(window->shownPair(), 2);
}

TEST_F(ReportWindowTest, EveryControlIsReachableByTabAndNamed) {
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Tree()->setFocus();
  std::set<QString> reached;
  for (int i = 0; i < 12; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The tab bar and the scroll areas are named through their owners.
    QWidget* named = focus;
    while (named && named->accessibleName().isEmpty()) named = named->parentWidget();
    ASSERT_NE(named, nullptr) << "unnamed " << focus->metaObject()->className();
    reached.insert(named->accessibleName());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  for (const char* name :
       {"Report", "Pictures", "Stack-up", "Drill maps as Gerber", "Save report", "Close"}) {
    EXPECT_TRUE(reached.count(name)) << name;
  }
  EXPECT_EQ(testsupport::MnemonicClashes(window.get()), std::vector<std::string>{});
}

TEST_F(ReportWindowTest, SaveWritesTheTextWithThePicturesBesideIt) {
  testsupport::TempFolder saved;
  const std::string path = (saved.Dir() / "job.txt").string();
  std::string suggested;
  window->SetSavePicker([&](QWidget*, const std::string& s) {
    suggested = s;
    return std::optional<std::string>(path);
  });
  window->findChild<QPushButton*>("cmdSaveReport")->click();

  EXPECT_EQ(suggested, out.FolderText() + "PViasreport.txt");
  EXPECT_EQ(testsupport::ReadBytes(path), exporting::ReportText(window->report()));
  std::vector<std::string> expected{"job-stackup.svg", "job.txt"};
  for (const auto& p : window->report().pairs)
    expected.push_back("job-" + exporting::MapFileName(p));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(saved.Entries(), expected);
  EXPECT_EQ(testsupport::ReadBytes(saved.Dir() / "job-stackup.svg"),
            exporting::StackupSvg(window->report()));
  EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ReportWindowTest, SaveByAnHtmlNameWritesTheHtmlReportAlone) {
  testsupport::TempFolder saved;
  const std::string path = (saved.Dir() / "job.HTML").string();
  window->SetSavePicker([&](QWidget*, const std::string&) { return std::optional(path); });
  window->findChild<QPushButton*>("cmdSaveReport")->click();
  EXPECT_EQ(saved.Entries(), std::vector<std::string>{"job.HTML"});
  const std::string html = testsupport::ReadBytes(path);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<svg "), std::string::npos);
  EXPECT_EQ(window->findChild<QLabel*>("lblReportStatus")->text().toStdString(),
            "Saved " + path + ".");
  EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ReportWindowTest, SaveByAPdfNameWritesThePdfReportAlone) {
  testsupport::TempFolder saved;
  const std::string path = (saved.Dir() / "job.Pdf").string();
  window->SetSavePicker([&](QWidget*, const std::string&) { return std::optional(path); });
  window->findChild<QPushButton*>("cmdSaveReport")->click();
  EXPECT_EQ(saved.Entries(), std::vector<std::string>{"job.Pdf"});
  EXPECT_EQ(testsupport::ReadBytes(path), exporting::ReportPdf(window->report(), *record));
  EXPECT_EQ(window->findChild<QLabel*>("lblReportStatus")->text().toStdString(),
            "Saved " + path + ".");
  EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ReportWindowTest, SaveWritesGerberDrawingsForTheMapsWhenTicked) {
  testsupport::TempFolder saved;
  const std::string path = (saved.Dir() / "job.txt").string();
  window->SetSavePicker(
      [&](QWidget*, const std::string&) { return std::optional<std::string>(path); });
  QCheckBox* gerber = window->findChild<QCheckBox*>("chkGerberMaps");
  ASSERT_NE(gerber, nullptr);
  EXPECT_FALSE(gerber->isChecked()) << "SVG stays the default";
  gerber->click();
  window->findChild<QPushButton*>("cmdSaveReport")->click();

  std::vector<std::string> expected{"job-stackup.svg", "job.txt"};
  for (const auto& p : window->report().pairs) {
    expected.push_back("job-" + exporting::MapFileName(p, exporting::MapFormat::kGerber));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(saved.Entries(), expected);
  EXPECT_TRUE(testsupport::ReadBytes(saved.Dir() / "job-PVias1-2-map.gbr")
                  .starts_with("G04 Drill map PVias1-2.drl"));
  EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ReportWindowTest, SaveIntoAMissingFolderIsReported) {
  window->SetSavePicker([&](QWidget*, const std::string&) {
    return std::optional<std::string>((out.Dir() / "missing" / "job.txt").string());
  });
  window->findChild<QPushButton*>("cmdSaveReport")->click();
  ASSERT_EQ(fakes.messages.shown.size(), 1u);
  EXPECT_EQ(fakes.messages.shown[0], "Could not save the report: Error 76 Path not found.");
}

}  // namespace
}  // namespace quorvane::mainwindow
