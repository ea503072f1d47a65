#pragma once
// The main window on the offscreen platform against the in-process stand-in
// editor, with every outside service replaced: messages recorded and
// answered, settings in memory with a log of writes, a folder picker and a
// file manager that only record.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <memory>
#include <optional>

#include "host/failure.h"
#include "mainwindow/qt/ostrel_main.h"
#include "platform/qt/locale_numbers.h"
#include "sim/model/sim_application.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::testsupport {

class FakePicker : public platform::FolderPicker {
 public:
  std::optional<std::string> PickFolder(const std::string& t, const std::string& start,
                                        QWidget* owner) override {
    title = t;
    startFolder = start;
    this->owner = owner;
    if (failure) throw *failure;
    return answer;
  }
  std::optional<std::string> answer;  // nullopt: the user cancels
  std::optional<Failure> failure;
  std::string title;
  std::string startFolder;
  QWidget* owner = nullptr;
};

class FakeFileManager : public platform::FileManager {
 public:
  void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
  std::vector<std::string> opened;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    camDir = out.path() + "/";
    board = testsupport::WriteSmallBoard(boards);
    host.attach = [this]() -> std::shared_ptr<host::Application> {
      if (!editor) throw Failure(429, "ActiveX component can't create object");
      return editor;
    };
  }

  // A stand-in editor with the small board, answering camDir for the folder.
  std::shared_ptr<sim::SimApplication> StartEditor() {
    sim::SimOptions options;
    options.camDir = camDir;
    options.hasCamDir = true;
    editor = std::make_shared<sim::SimApplication>(options);
    editor->OpenBoard(board);
    return editor;
  }

  void Open() {
    window =
        std::make_unique<mainwindow::OstrelMain>(host, fakes, scratch.path() + "/", picker, files);
    window->SetEndProgram([this] { ++endCalls; });
  }

  template <typename T>
  T* Find(const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::string Text(const char* lineEdit) { return Find<QLineEdit>(lineEdit)->text().toStdString(); }
  void Click(const char* button) { Find<QPushButton>(button)->click(); }
  const std::vector<std::string>& Shown() const { return messages.shown; }

  testsupport::TempFolder boards;
  testsupport::TempFolder scratch;
  testsupport::TempFolder out;
  std::string camDir;
  std::string board;
  std::shared_ptr<sim::SimApplication> editor;
  host::HostState host;
  testsupport::RecordingMessages messages;
  platform::QtLocaleNumbers locale{QLocale::c()};
  testsupport::MemoryStore store;
  Services fakes{messages, locale, store};
  FakePicker picker;
  FakeFileManager files;
  std::unique_ptr<mainwindow::OstrelMain> window;
  int endCalls = 0;
};

}  // namespace quorvane::testsupport
