// The system file manager adapter: which box texts reach the desktop, and as
// what. A URL handler for "file" stands in for the desktop, so no file
// manager is started.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include "host/failure.h"
#include "platform/qt/file_manager.h"

namespace quorvane::platform {
namespace {

class Desktop : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }

 public:
  std::vector<QUrl> opened;
};

class SystemFileManagerTest : public ::testing::Test {
 protected:
  SystemFileManagerTest() {
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
  }
  ~SystemFileManagerTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  int Failed(const std::string& text) {
    try {
      files.OpenFolder(text);
    } catch (const Failure& f) {
      return f.number();
    }
    return 0;
  }

  Desktop desktop;
  SystemFileManager files;
  QTemporaryDir dir;
};

TEST_F(SystemFileManagerTest, AnExistingFolderOpensAsTheFileUrlOfItsAbsolutePath) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("--help"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("a folder/with 'quotes'; & more"));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  struct Case {
    std::string text;
    QString opened;
  };
  const Case cases[] = {
      {dir.path().toStdString(), dir.path()},
      {dir.path().toStdString() + "/", dir.path()},
      {"--help", dir.filePath("--help")},
      {"a folder/with 'quotes'; & more/", dir.filePath("a folder/with 'quotes'; & more")},
      {"", QDir::homePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    desktop.opened.clear();
    EXPECT_EQ(Failed(c.text), 0);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toString().toStdString(),
              QUrl::fromLocalFile(c.opened).toString().toStdString());
  }
  QDir::setCurrent(previous);
}

TEST_F(SystemFileManagerTest, ATextThatIsNoExistingFolderIsFileNotFound) {
  const std::string file = dir.filePath("plain.txt").toStdString();
  ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
  for (const std::string& text :
       {std::string("--help"), std::string("-x"), std::string("https://example.com/"),
        std::string("file:///tmp"), file, dir.filePath("missing").toStdString()}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Failed(text), err::kFileNotFound);
  }
  EXPECT_TRUE(desktop.opened.empty());
}

TEST(SystemFileManager, AFolderTheDesktopCannotShowIsReported) {
  // The offscreen platform has no desktop to hand a URL to.
  QTemporaryDir dir;
  SystemFileManager files;
  try {
    files.OpenFolder(dir.path().toStdString());
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kFileNotFound);
  }
}

}  // namespace
}  // namespace quorvane::platform

#include "test_file_manager.moc"
