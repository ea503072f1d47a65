// The INI store over files that are not what it expects: files it must leave
// alone, and a failed save that must not change what later reads see.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>

#include "platform/qt/locale_numbers.h"
#include "platform/qt/settings_store.h"
#include "settings/settings.h"
#include "tests/support/fake_services.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

enum class Shape { kFile, kLinkToFile, kFolder, kPipe, kLinkToDevice };

struct BadFileCase {
  const char* name;
  Shape shape;
  QByteArray bytes;
  const char* why;
};

class UnusableSettingsFile : public ::testing::TestWithParam<BadFileCase> {
 protected:
  void SetUp() override {
    // "~" in the notice is the home folder; this test's folder stands in for it.
    qputenv("HOME", dir.path().toLocal8Bit());
    ini = dir.filePath(".config/Tavo.ini");
    ASSERT_TRUE(QDir(dir.path()).mkpath(".config"));
    const BadFileCase& c = GetParam();
    switch (c.shape) {
      case Shape::kFile:
        Put(ini, c.bytes);
        break;
      case Shape::kLinkToFile:
        Put(dir.filePath("other.txt"), c.bytes);
        fs::create_symlink(dir.filePath("other.txt").toStdString(), ini.toStdString());
        break;
      case Shape::kFolder:
        ASSERT_TRUE(QDir(dir.path()).mkpath(".config/Tavo.ini"));
        break;
      case Shape::kPipe:
        ASSERT_EQ(::mkfifo(ini.toLocal8Bit().constData(), 0600), 0);
        break;
      case Shape::kLinkToDevice:
        fs::create_symlink("/dev/zero", ini.toStdString());
        break;
    }
  }
  QTemporaryDir dir;
  QString ini;
};

TEST_P(UnusableSettingsFile, ReadsDefaultsWritesNothingAndSaysSoOnce) {
  const BadFileCase& c = GetParam();
  QtSettingsStore store(ini);
  testsupport::RecordingMessages messages;
  QtLocaleNumbers locale{QLocale::c()};
  Services services{messages, locale, store};
  // Never opened here either: a pipe would hold the test.
  const bool plain = c.shape == Shape::kFile || c.shape == Shape::kLinkToFile;
  const QByteArray before =
      plain ? Bytes(dir.filePath(c.shape == Shape::kLinkToFile ? "other.txt" : ".config/Tavo.ini"))
            : QByteArray();

  EXPECT_EQ(settings::GetpaSetting(services, "prefix"), "");
  EXPECT_EQ(settings::GetpaSettingDbl(services, "Startsize"), 0);
  EXPECT_FALSE(settings::GetpaSettingBool(services, "partialonly"));
  settings::SavepaSetting(services, "prefix", "vp");
  settings::SavepaSettingDbl(services, "Startsize", 0.5);
  EXPECT_NO_THROW(settings::SavepaSettingBool(services, "partialonly", true));
  EXPECT_EQ(store.Read("prefix"), std::nullopt);

  EXPECT_EQ(messages.shown,
            (std::vector<std::string>{"Settings file '~/.config/Tavo.ini' cannot be read (" +
                                      std::string(c.why) +
                                      "); Quorvane runs with defaults and will not change it."}));
  EXPECT_EQ(store.TakeNotice(), "");
  if (c.shape == Shape::kLinkToFile) {
    EXPECT_TRUE(fs::is_symlink(ini.toStdString()));
    EXPECT_EQ(Bytes(dir.filePath("other.txt")), before);
  } else if (c.shape == Shape::kFile) {
    EXPECT_EQ(Bytes(ini), before);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UnusableSettingsFile, ::testing::Values(
    BadFileCase{"RandomBytes", Shape::kFile, QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\xff\xfe=\x9c\n", 14), "line 1"},
    BadFileCase{"LineWithoutEquals", Shape::kFile, "[quorvane]\nprefix=abc\ngarbage\nStartsize=1\n", "line 3"},
    BadFileCase{"NulInAValue", Shape::kFile, QByteArray("[quorvane]\nprefix=a\0b\n", 22), "line 2"},
    BadFileCase{"NotUtf8", Shape::kFile, "[quorvane]\nprefix=\xe9t\xe9\n", "line 2"},
    BadFileCase{"LinkToOtherText", Shape::kLinkToFile, "Dear diary,\ntoday=sunny\n", "line 1"},
    BadFileCase{"FolderInItsPlace", Shape::kFolder, "", "not a regular file"},
    BadFileCase{"PipeInItsPlace", Shape::kPipe, "", "not a regular file"},
    BadFileCase{"LinkToADevice", Shape::kLinkToDevice, "", "not a regular file"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SettingsFile, WellFormedFilesAreRead) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Tavo.ini");
  Put(ini,
      "; written by hand\r\n\r\n[General]\r\nx=1\r\n[quorvane]\r\n"
      "prefix=abc\r\n  Startsize = 0.5\r\n");
  QtSettingsStore store(ini);
  EXPECT_EQ(store.Read("prefix"), "abc");
  EXPECT_EQ(store.Read("Startsize"), "0.5");
  EXPECT_EQ(store.TakeNotice(), "");
  store.Write("prefix", "vp");
  EXPECT_EQ(QtSettingsStore(ini).Read("prefix"), "vp");
}

// As a Windows editor saves it: a byte-order mark and CR LF line ends. It is
// read, and the first save writes it back without the mark.
TEST(SettingsFile, AFileWithAByteOrderMarkAndCrLfIsRead) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Tavo.ini");
  Put(ini, "\xef\xbb\xbf[quorvane]\r\nprefix=abc\r\nStartsize=0.5\r\n");
  QtSettingsStore store(ini);
  EXPECT_EQ(store.Read("prefix"), "abc");
  EXPECT_EQ(store.Read("Startsize"), "0.5");
  EXPECT_EQ(store.TakeNotice(), "");
  store.Write("prefix", "vp");
  EXPECT_EQ(store.TakeNotice(), "");
  QtSettingsStore again(ini);
  EXPECT_EQ(again.Read("prefix"), "vp");
  EXPECT_EQ(again.Read("Startsize"), "0.5");
  EXPECT_FALSE(Bytes(ini).startsWith("\xef\xbb\xbf")) << Bytes(ini).toStdString();
}

// Whatever a box may hold, the file QSettings writes for it is one we read.
TEST(SettingsFile, OddValuesMakeAFileThatReadsBack) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Tavo.ini");
  const std::string values[] = {
      " vp ",      "a,b",   "0,5",         "v\tp",   "line\nbreak",
      "v\xc3\xa9", "*END*", "x=y;z",       "[x]",    "#c",
      ";c",        "\"q\"", "back\\slash", "%U0041", std::string(300, 'P')};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    QtSettingsStore(ini).Write("prefix", value);
    QtSettingsStore store(ini);
    EXPECT_EQ(store.Read("prefix"), value);
    EXPECT_EQ(store.TakeNotice(), "") << Bytes(ini).toStdString();
  }
}

TEST(SettingsFile, ALinkToASettingsFileStaysALink) {
  QTemporaryDir dir;
  const QString real = dir.filePath("kept/Tavo.ini");
  ASSERT_TRUE(QDir(dir.path()).mkpath("kept"));
  Put(real, "[quorvane]\nprefix=abc\n");
  const QString link = dir.filePath("Tavo.ini");
  fs::create_symlink(real.toStdString(), link.toStdString());
  QtSettingsStore store(link);
  store.Write("prefix", "vp");
  EXPECT_TRUE(fs::is_symlink(link.toStdString()));
  EXPECT_EQ(QtSettingsStore(real).Read("prefix"), "vp");
  EXPECT_EQ(store.Read("prefix"), "vp");
}

TEST(SettingsFile, AFailedSaveDoesNotChangeWhatLaterReadsSee) {
  QTemporaryDir dir;
  // A file where the store's folder should be: the save fails, root included.
  Put(dir.filePath("conf"), "");
  const QString ini = dir.filePath("conf/Tavo.ini");
  QtSettingsStore store(ini);
  EXPECT_THROW(store.Write("prefix", "new"), Failure);

  // The folder and a good file appear afterwards, as another program left them.
  ASSERT_TRUE(QFile::remove(dir.filePath("conf")));
  ASSERT_TRUE(QDir(dir.path()).mkpath("conf"));
  Put(ini, "[quorvane]\nprefix=abc\nStartsize=0.25\n");

  testsupport::RecordingMessages messages;
  QtLocaleNumbers locale{QLocale::c()};
  Services services{messages, locale, store};
  EXPECT_EQ(settings::GetpaSetting(services, "prefix"), "abc");
  EXPECT_DOUBLE_EQ(settings::GetpaSettingDbl(services, "Startsize"), 0.25);
  EXPECT_TRUE(messages.shown.empty());
  // And a later save works again.
  store.Write("prefix", "def");
  EXPECT_EQ(QtSettingsStore(ini).Read("prefix"), "def");
}

// The disk refuses the save half way (the file size limit stands in for a
// full disk or a file that is not ours): QSettings would keep the unsaved
// value for the file and retry it, failing, on every later read.
TEST(SettingsFile, ASaveTheDiskRefusesLeavesLaterReadsWithTheFile) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Tavo.ini");
  const QByteArray before = "[quorvane]\nprefix=abc\n";
  Put(ini, before);
  QtSettingsStore store(ini);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    store.Write("prefix", std::string(200, 'x'));
  } catch (const Failure&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(failed);

  EXPECT_EQ(Bytes(ini), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tavo.ini"});
  testsupport::RecordingMessages messages;
  QtLocaleNumbers locale{QLocale::c()};
  Services services{messages, locale, store};
  EXPECT_EQ(settings::GetpaSetting(services, "prefix"), "abc");
  EXPECT_EQ(QtSettingsStore(ini).Read("prefix"), "abc");
  EXPECT_TRUE(messages.shown.empty());
  store.Write("Startsize", "0.5");
  EXPECT_EQ(QtSettingsStore(ini).Read("Startsize"), "0.5");
  EXPECT_EQ(QtSettingsStore(ini).Read("prefix"), "abc");
}

TEST(SettingsFile, ABadFlagNamesItsKeyAndFile) {
  QTemporaryDir dir;
  qputenv("HOME", dir.path().toLocal8Bit());
  const QString ini = dir.filePath("Tavo.ini");
  Put(ini, "[quorvane]\npartialonly=maybe\n");
  QtSettingsStore store(ini);
  testsupport::RecordingMessages messages;
  QtLocaleNumbers locale{QLocale::c()};
  Services services{messages, locale, store};
  EXPECT_FALSE(settings::GetpaSettingBool(services, "partialonly"));
  EXPECT_EQ(messages.shown,
            (std::vector<std::string>{"The setting 'partialonly' in '~/Tavo.ini' "
                                      "is not True or False; Quorvane uses False."}));
}

}  // namespace
}  // namespace quorvane::platform

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
