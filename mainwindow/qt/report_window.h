#pragma once
// The report of the latest run that wrote files: the report as a tree, the
// stack-up picture and the drill map of the pair selected in the tree, and
// "Save report..." for the text with the pictures beside it, or the HTML
// report. The logic is ReportPresenter's; this is its Qt view.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/report/drill_report.h"
#include "platform/services.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableWidget;
class QTreeView;

namespace quorvane::mainwindow {

class PictureView;

class ReportWindow : public QWidget {
 public:
  // Asks where to save the text report; nullopt when the user cancelled.
  using SavePicker =
      std::function<std::optional<std::string>(QWidget* owner, const std::string& suggested)>;

  ReportWindow(std::shared_ptr<const exporting::RunRecord> record, Messages& messages,
               QWidget* parent = nullptr);
  ~ReportWindow() override;

  // Replaces the file chooser (tests).
  void SetSavePicker(SavePicker picker) { picker_ = std::move(picker); }

  const exporting::DrillReport& report() const { return report_; }
  // The pair whose map is shown; -1 before any.
  int shownPair() const { return shownPair_; }
  // The finding highlighted on that map; -1 for none.
  int highlightedFinding() const { return highlight_; }

 private:
  void ShowPair(int index, int highlight = -1);
  QTableWidget* MakeChecksTable();
  void FindingSelected(int row);
  void SaveCommand();

  std::shared_ptr<const exporting::RunRecord> record_;
  exporting::DrillReport report_;
  Messages& messages_;
  SavePicker picker_;
  std::unique_ptr<QStandardItemModel> model_;
  QTreeView* tree_ = nullptr;
  QTableWidget* checks_ = nullptr;  // the drill checks' findings, one a row
  QTabWidget* tabs_ = nullptr;
  PictureView* stackup_ = nullptr;
  PictureView* map_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* save_ = nullptr;
  QCheckBox* gerberMaps_ = nullptr;  // the maps saved as Gerber drawings, not SVG
  QPushButton* close_ = nullptr;
  int shownPair_ = -1;
  int highlight_ = -1;
};

}  // namespace quorvane::mainwindow
