/*
 * Gives the dialog tests a fresh fixture each: an empty temporary folder, recording services, a
 * simulated editor with four layers and a link that counts calls. Open builds a dialog on these,
 * loads it and then shows it, and the tests drive it through widgets looked up by object name.
 * What the dialog did is read back from the list, the note, the services, the link and the saved
 * file.
 */
#pragma once
// What the dialog's tests share: a main window link that records, widgets
// found by object name, and the dialog opened on the in-process stand-in.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_board.h"
#include "tests/viadefs/viadefs_fakes.h"
#include "viadefs/main_window_link.h"
#include "viadefs/qt/frm_viasetup.h"
#include "viadefs/via_file.h"

namespace quorvane::testsupport {

using namespace quorvane::viadefs;

class FakeLink : public MainWindowLink {
 public:
  void RefreshCommand() override { ++refreshes; }
  void SetMainWindowVisible(bool visible) override { visibility.push_back(visible); }
  int refreshes = 0;
  std::vector<bool> visibility;
};

template <typename T>
T* Child(const QWidget* dialog, const char* name) {
  // A wrong name marks the test as failed and returns null, but does not end the test by itself.
  T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  if (!widget) ADD_FAILURE() << "no " << name;
  return widget;
}

inline QLineEdit* Box(const QWidget* d, const char* name) { return Child<QLineEdit>(d, name); }
inline QLineEdit* Size(const QWidget* d, int index) {
  return Box(d, ("txbTop_" + std::to_string(index)).c_str());
}
inline QPushButton* Button(const QWidget* d, const char* name) {
  return Child<QPushButton>(d, name);
}
inline QCheckBox* Exclude(const QWidget* d) { return Child<QCheckBox>(d, "chkExcludeTopToBottom"); }
inline std::string Note(const QWidget* d) {
  return Child<QLabel>(d, "lblNote")->text().toStdString();
}

inline std::vector<std::string> ListNames(const QWidget* d) {
  std::vector<std::string> names;
  const QListWidget* list = Child<QListWidget>(d, "lstVias");
  for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
  return names;
}

// Lines of a CR LF file that start a via definition.
inline std::vector<std::string> HeaderLines(const std::string& text) {
  std::vector<std::string> headers;
  std::size_t start = 0;
  while (start < text.size()) {
    // On a last line without CR LF end is npos; substr cuts the oversized length down to the rest
    // of the text.
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    // Only names starting with vp or pv count as headers, so definitions under another prefix are
    // not found here.
    if (line.rfind("vp", 0) == 0 || line.rfind("pv", 0) == 0) headers.push_back(line);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return headers;
}

inline void Type(QLineEdit* box, const QString& text) {
  // The change signal fires for the cleared box and again after each key: "0.5" passes through "",
  // "0", "0." and "0.5".
  box->clear();
  QTest::keyClicks(box, text);
}

// Each pair of start < end over four layers, 4 * 3 / 2 = 6, ordered by start and then by end.
inline const std::vector<std::string> kSixNames = {"vp1-2", "vp1-3", "vp1-4",
                                                   "vp2-3", "vp2-4", "vp3-4"};

class ViaSetupDialog : public ::testing::Test {
 protected:
  std::unique_ptr<FrmViasetup> Open(TestServices& with) {
    auto dialog = std::make_unique<FrmViasetup>(link, host, with.services, Folder());
    dialog->Load();
    dialog->show();
    return dialog;
  }
  std::unique_ptr<FrmViasetup> Open() { return Open(services); }

  std::string Folder() const { return folder.path() + "/"; }
  std::string FileText() const { return ReadAll(folder.File(kViaFileName)); }
  std::int64_t Imports() const { return editor->CallCounts().at("Document.ImportNetList"); }

  testsupport::TempFolder folder;
  TestServices services;
  std::shared_ptr<sim::SimApplication> editor = testsupport::EditorWithLayers(4);
  // Built from editor, so it must be declared after it.
  host::HostState host = testsupport::HostFor(editor);
  FakeLink link;
};

}  // namespace quorvane::testsupport
