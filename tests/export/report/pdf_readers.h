#pragma once
// The PDF forms read by programs nobody here wrote: qpdf checks the file's
// structure, poppler's pdftotext reads the text back, pdftoppm renders the
// pages. The tests that use them are skipped where they are not installed
// (Debian: qpdf, poppler-utils).

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/temp_folder.h"

namespace quorvane::testsupport {

struct Ran {
  bool started = false;
  int exitCode = -1;
  std::string out;
};

inline Ran RunTool(const char* program, const QStringList& args) {
  Ran ran;
  const QString found = QStandardPaths::findExecutable(QString::fromUtf8(program));
  if (found.isEmpty()) return ran;
  QProcess process;
  process.start(found, args);
  ran.started = process.waitForFinished(60000);
  if (!ran.started) process.kill();
  ran.exitCode = process.exitCode();
  ran.out =
      process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
  return ran;
}

inline QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Every run of white space as one space: where a reader breaks its lines
// is the layout's business.
inline std::string Squeezed(const std::string& text) {
  return std::regex_replace(text, std::regex("[ \\t\\r\\n\\f]+"), " ");
}

class PdfReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "pdfinfo"}) {
      if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty()) {
        GTEST_SKIP() << "no " << tool << " here (Debian: qpdf, poppler-utils)";
      }
    }
  }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = out.Dir() / name;
    WriteBytes(file, bytes);
    return file;
  }

  void ExpectSound(const std::filesystem::path& file) {
    const Ran check = RunTool("qpdf", {QStringLiteral("--check"), Q(file)});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("PDF Version: 1.4"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.out;
  }

  // In layout mode the words keep their rows, so that a table reads row
  // by row.
  std::string Text(const std::filesystem::path& file, int page = 0, bool layout = false) {
    QStringList args;
    if (layout) args << "-layout";
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    const Ran text = RunTool("pdftotext", args << Q(file) << QStringLiteral("-"));
    EXPECT_EQ(text.exitCode, 0) << text.out;
    return Squeezed(text.out);
  }

  QImage Render(const std::filesystem::path& file) {
    const std::filesystem::path stem = out.Dir() / (file.stem().string() + "-shot");
    // 96 dots to the inch: a pixel of the picture is a pixel of the image.
    const Ran shot = RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", Q(file), Q(stem)});
    EXPECT_EQ(shot.exitCode, 0) << shot.out;
    return QImage(Q(stem) + ".png");
  }

  TempFolder out;
};

}  // namespace quorvane::testsupport
