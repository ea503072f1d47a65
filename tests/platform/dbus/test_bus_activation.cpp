// Attaching never starts an editor, even where the bus could start one: a
// private bus of its own with a service file that would launch layout-sim.
// The parent test sets the bus up and runs the child test in a process of
// its own on that bus; the child is skipped in an ordinary run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <filesystem>

#include "host/automation.h"
#include "host/session.h"
#include "platform/dbus/editor.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane {
namespace {

constexpr const char* kChildFlag = "QUORVANE_ACTIVATION_CHILD";

std::string BusConfig(const std::string& address, const std::string& services) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>" +
         address +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <servicedir>" +
         services +
         "</servicedir>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

bool NameOwned() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(host::kProgId).value();
}

TEST(BusActivation, AttachNeverActivatesTheEditorsService) {
  testsupport::TempFolder folder;
  const std::string services = folder.File("services");
  std::filesystem::create_directories(services);
  testsupport::WriteFile(
      services + "/PowerPCB.application.service",
      "[D-BUS Service]\nName=PowerPCB.application\nExec=" + testsupport::LayoutSimPath() + "\n");
  const std::string address = "unix:path=" + folder.File("bus");
  testsupport::WriteFile(folder.File("bus.conf"), BusConfig(address, services));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(address));
  QProcess daemon;
  daemon.setProcessEnvironment(env);
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + QString::fromStdString(folder.File("bus.conf")),
                QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1")});
  ASSERT_TRUE(daemon.waitForReadyRead(10000)) << "the private bus did not start";

  QProcess child;
  env.insert(QLatin1String(kChildFlag), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=BusActivationChild.*")});
  const bool finished = child.waitForFinished(60000);
  const std::string output = child.readAll().toStdString();
  EXPECT_TRUE(finished);
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

  daemon.terminate();
  daemon.waitForFinished(5000);
}

TEST(BusActivationChild, FindsNoEditorUntilOneIsStartedOnPurpose) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only as the child of BusActivation";
  std::shared_ptr<host::Application> session;
  EXPECT_EQ(
      host::ConnectToLayout(
          session, [] { return platform::AttachDbusEditor(host::CallTimeouts::Uniform(2000)); }),
      host::kFalse);
  EXPECT_EQ(session, nullptr);
  QThread::msleep(300);
  ASSERT_FALSE(NameOwned()) << "attaching started the editor";

  // The service file does work: asked on purpose, the bus starts the editor.
  ASSERT_TRUE(QDBusConnection::sessionBus().interface()->startService(host::kProgId).isValid());
  ASSERT_TRUE(NameOwned());
  EXPECT_EQ(platform::AttachDbusEditor()->Name(), "layout-sim");
  testsupport::ControlClient().Quit();
}

}  // namespace
}  // namespace quorvane
