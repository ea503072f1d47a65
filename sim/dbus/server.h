#pragma once
// The stand-in editor on the session bus: serves one automation model and its
// control interface as two bus objects. Every automation member is one method
// call; objects travel as handles (see platform/dbus/protocol.h), and every
// failure of the model goes back as an error reply that keeps the model's
// number and description.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "host/automation.h"
#include "host/failure.h"
#include "sim/model/control.h"

namespace quorvane::sim {

// One via definition as the control interface sends it: (s d i i as).
struct DbusViaDefinition {
  QString name;
  double drillMillimetres = 0;
  qint32 startLayer = 0;
  qint32 endLayer = 0;
  QStringList stackLines;
};

class AutomationObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "PowerPCB.Automation")

 public:
  explicit AutomationObject(host::Application& app, QObject* parent = nullptr);

  // Handles the client has not yet released.
  std::size_t HandleCount() const;

 public Q_SLOTS:
  Q_SCRIPTABLE QString ApplicationName();
  Q_SCRIPTABLE QString ApplicationGetConfigParamString(const QString& section, const QString& key,
                                                       const QString& fallback);
  Q_SCRIPTABLE void ApplicationLockserver();
  Q_SCRIPTABLE void ApplicationUnlockserver();
  Q_SCRIPTABLE qulonglong ApplicationActiveDocument();

  Q_SCRIPTABLE QString DocumentFullName(qulonglong design);
  Q_SCRIPTABLE QString DocumentName(qulonglong design);
  Q_SCRIPTABLE int DocumentElectricalLayerCount(qulonglong design);
  Q_SCRIPTABLE short DocumentUnit(qulonglong design);
  Q_SCRIPTABLE void DocumentSetUnit(qulonglong design, short code);
  Q_SCRIPTABLE qulonglong DocumentVias(qulonglong design);
  Q_SCRIPTABLE QString DocumentLayerName(qulonglong design, short n);
  Q_SCRIPTABLE void DocumentExportASCII(qulonglong design, const QString& path, short flags);
  Q_SCRIPTABLE void DocumentImportNetList(qulonglong design, const QString& path);

  Q_SCRIPTABLE int ViasCount(qulonglong vias);
  Q_SCRIPTABLE QList<qulonglong> ViasItems(qulonglong vias);

  Q_SCRIPTABLE QString ViaName(qulonglong via);
  Q_SCRIPTABLE int ViaStartLayer(qulonglong via);
  Q_SCRIPTABLE int ViaEndLayer(qulonglong via);
  Q_SCRIPTABLE double ViaDrillSize(qulonglong via);
  Q_SCRIPTABLE double ViaPositionX(qulonglong via);
  Q_SCRIPTABLE double ViaPositionY(qulonglong via);

  // Not an automation member: the client hands back handles it dropped.
  Q_SCRIPTABLE void Release(const QList<qulonglong>& handles);

 private Q_SLOTS:
  // A client gone from the bus (ended, killed) gives nothing back itself.
  void ReclaimHandlesOf(const QString& client);

 private:
  // Runs one member; a failure becomes the error reply of the current call.
  template <typename F>
  auto Serve(F&& member) -> decltype(member());
  void ReplyFailure(const Failure& failure);

  template <typename T>
  qulonglong Hand(std::unordered_map<qulonglong, std::shared_ptr<T>>& table,
                  std::shared_ptr<T> object);
  host::Design& DesignOf(qulonglong handle);
  host::ViaCollection& ViasOf(qulonglong handle);
  host::Via& ViaOf(qulonglong handle);
  void Forget(qulonglong handle);

  host::Application& app_;
  qulonglong nextHandle_ = 1;
  std::unordered_map<qulonglong, std::shared_ptr<host::Design>> designs_;
  std::unordered_map<qulonglong, std::shared_ptr<host::ViaCollection>> collections_;
  std::unordered_map<qulonglong, std::shared_ptr<host::Via>> vias_;
  // Who was handed each handle, by unique bus name, to reclaim them when it
  // leaves the bus; the watcher is made with the first call's connection.
  QHash<qulonglong, QString> owners_;
  QHash<QString, QSet<qulonglong>> handlesOf_;
  QDBusServiceWatcher* watcher_ = nullptr;
};

class ControlObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "PowerPCB.Control")

 public:
  ControlObject(Control& control, AutomationObject& automation, QObject* parent = nullptr);

 public Q_SLOTS:
  Q_SCRIPTABLE QMap<QString, qlonglong> CallCounts();
  Q_SCRIPTABLE qlonglong CallCount(const QString& operation);
  Q_SCRIPTABLE void ResetCallCounts();
  Q_SCRIPTABLE int LockDepth();
  Q_SCRIPTABLE short CurrentUnit();
  Q_SCRIPTABLE QList<quorvane::sim::DbusViaDefinition> ViaDefinitions();
  Q_SCRIPTABLE void InjectFault(const QString& operation, qlonglong after, int number,
                                const QString& description, bool exitProcess);
  Q_SCRIPTABLE void ClearFaults();
  Q_SCRIPTABLE void DelayOperation(const QString& operation, int ms);
  Q_SCRIPTABLE void SetBusy(int ms, const QString& kind);
  Q_SCRIPTABLE qlonglong RefusedCount();
  // Objects handed out and not yet released, to see that clients give them back.
  Q_SCRIPTABLE qulonglong HandleCount();
  // To tell a fresh stand-in from an old one that still holds the name.
  Q_SCRIPTABLE int ProcessId();
  Q_SCRIPTABLE void OpenBoard(const QString& path);
  // Replies first, then ends the event loop.
  Q_SCRIPTABLE void Quit();

 private:
  // Runs one member; a refusal of the model becomes the call's error reply,
  // since it is the caller's mistake, not the stand-in's end.
  template <typename F>
  auto Serve(F&& member) -> decltype(member());

  Control& control_;
  AutomationObject& automation_;
};

// Registers the marshalling of the types above; call once before serving.
void RegisterDbusTypes();

// Puts both objects on the connection. False, with the bus's reason in
// *error, when a path is already taken.
bool RegisterObjects(QDBusConnection& connection, AutomationObject& automation,
                     ControlObject& control, QString* error);

}  // namespace quorvane::sim

Q_DECLARE_METATYPE(quorvane::sim::DbusViaDefinition)
