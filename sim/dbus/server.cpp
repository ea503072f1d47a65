#include "sim/dbus/server.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <type_traits>
#include <utility>

#include "host/failure.h"
#include "platform/dbus/protocol.h"

namespace quorvane::sim {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

Failure NoSuchObject() { return Failure::ObjectMissing(); }

// The error reply's text: the number, a tab, the description.
QString ReplyText(const Failure& failure) {
  return QString::number(failure.number()) + QLatin1Char('\t') + Q(failure.description());
}

// Runs one member of either object; a failure becomes the current call's
// error reply through reply. The model's own failures keep their number and
// text; anything else (bad_alloc, a library exception) is put in the same
// words first.
template <typename F, typename Reply>
auto Answer(F&& member, Reply&& reply) -> decltype(member()) {
  using Result = decltype(member());
  try {
    return member();
  } catch (...) {
    reply(CurrentFailure());
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& out, const DbusViaDefinition& d) {
  out.beginStructure();
  out << d.name << d.drillMillimetres << d.startLayer << d.endLayer << d.stackLines;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DbusViaDefinition& d) {
  in.beginStructure();
  in >> d.name >> d.drillMillimetres >> d.startLayer >> d.endLayer >> d.stackLines;
  in.endStructure();
  return in;
}

void RegisterDbusTypes() {
  qDBusRegisterMetaType<DbusViaDefinition>();
  qDBusRegisterMetaType<QList<DbusViaDefinition>>();
  qDBusRegisterMetaType<QList<qulonglong>>();
  qDBusRegisterMetaType<QMap<QString, qlonglong>>();
}

bool RegisterObjects(QDBusConnection& connection, AutomationObject& automation,
                     ControlObject& control, QString* error) {
  const auto options = QDBusConnection::ExportScriptableSlots;
  if (!connection.registerObject(QString::fromLatin1(dbus::kAutomationPath), &automation,
                                 options) ||
      !connection.registerObject(QString::fromLatin1(dbus::kControlPath), &control, options)) {
    if (error) *error = connection.lastError().message();
    return false;
  }
  return true;
}

// --- automation -------------------------------------------------------------

AutomationObject::AutomationObject(host::Application& app, QObject* parent)
    : QObject(parent), app_(app) {}

std::size_t AutomationObject::HandleCount() const {
  return designs_.size() + collections_.size() + vias_.size();
}

void AutomationObject::ReplyFailure(const Failure& failure) {
  if (failure.busy()) {
    sendErrorReply(QString::fromLatin1(dbus::kBusyErrorName), QStringLiteral("busy"));
    return;
  }
  sendErrorReply(QString::fromLatin1(dbus::kErrorName), ReplyText(failure));
}

template <typename F>
auto AutomationObject::Serve(F&& member) -> decltype(member()) {
  return Answer(std::forward<F>(member), [this](const Failure& f) { ReplyFailure(f); });
}

template <typename T>
qulonglong AutomationObject::Hand(std::unordered_map<qulonglong, std::shared_ptr<T>>& table,
                                  std::shared_ptr<T> object) {
  if (!object) throw NoSuchObject();
  const qulonglong handle = nextHandle_++;
  table.emplace(handle, std::move(object));
  if (calledFromDBus()) {
    const QString client = message().service();
    if (!watcher_) {
      watcher_ = new QDBusServiceWatcher(QString(), connection(),
                                         QDBusServiceWatcher::WatchForUnregistration, this);
      connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
              &AutomationObject::ReclaimHandlesOf);
    }
    QSet<qulonglong>& handles = handlesOf_[client];
    if (handles.isEmpty()) watcher_->addWatchedService(client);
    handles.insert(handle);
    owners_.insert(handle, client);
  }
  return handle;
}

void AutomationObject::Forget(qulonglong handle) {
  // A handle lives in exactly one table.
  if (designs_.erase(handle) == 0 && collections_.erase(handle) == 0) vias_.erase(handle);
  const QString client = owners_.take(handle);
  if (client.isEmpty()) return;
  auto it = handlesOf_.find(client);
  if (it == handlesOf_.end()) return;
  it->remove(handle);
  if (it->isEmpty()) {
    handlesOf_.erase(it);
    if (watcher_) watcher_->removeWatchedService(client);
  }
}

void AutomationObject::ReclaimHandlesOf(const QString& client) {
  const QSet<qulonglong> handles = handlesOf_.take(client);
  for (const qulonglong handle : handles) {
    designs_.erase(handle);
    collections_.erase(handle);
    vias_.erase(handle);
    owners_.remove(handle);
  }
  if (watcher_) watcher_->removeWatchedService(client);
}

host::Design& AutomationObject::DesignOf(qulonglong handle) {
  auto it = designs_.find(handle);
  if (it == designs_.end()) throw NoSuchObject();
  return *it->second;
}

host::ViaCollection& AutomationObject::ViasOf(qulonglong handle) {
  auto it = collections_.find(handle);
  if (it == collections_.end()) throw NoSuchObject();
  return *it->second;
}

host::Via& AutomationObject::ViaOf(qulonglong handle) {
  auto it = vias_.find(handle);
  if (it == vias_.end()) throw NoSuchObject();
  return *it->second;
}

QString AutomationObject::ApplicationName() {
  return Serve([&] { return Q(app_.Name()); });
}

QString AutomationObject::ApplicationGetConfigParamString(const QString& section,
                                                          const QString& key,
                                                          const QString& fallback) {
  return Serve([&] { return Q(app_.GetConfigParamString(S(section), S(key), S(fallback))); });
}

void AutomationObject::ApplicationLockserver() {
  Serve([&] { app_.lockserver(); });
}

void AutomationObject::ApplicationUnlockserver() {
  Serve([&] { app_.unlockserver(); });
}

qulonglong AutomationObject::ApplicationActiveDocument() {
  return Serve([&] { return Hand(designs_, app_.ActiveDocument()); });
}

QString AutomationObject::DocumentFullName(qulonglong design) {
  return Serve([&] { return Q(DesignOf(design).FullName()); });
}

QString AutomationObject::DocumentName(qulonglong design) {
  return Serve([&] { return Q(DesignOf(design).Name()); });
}

int AutomationObject::DocumentElectricalLayerCount(qulonglong design) {
  return Serve([&] { return static_cast<int>(DesignOf(design).ElectricalLayerCount()); });
}

short AutomationObject::DocumentUnit(qulonglong design) {
  return Serve([&] { return static_cast<short>(DesignOf(design).unit()); });
}

void AutomationObject::DocumentSetUnit(qulonglong design, short code) {
  Serve([&] { DesignOf(design).setUnit(code); });
}

qulonglong AutomationObject::DocumentVias(qulonglong design) {
  return Serve([&] { return Hand(collections_, DesignOf(design).Vias()); });
}

QString AutomationObject::DocumentLayerName(qulonglong design, short n) {
  return Serve([&] { return Q(DesignOf(design).LayerName(n)); });
}

void AutomationObject::DocumentExportASCII(qulonglong design, const QString& path, short flags) {
  Serve([&] { DesignOf(design).ExportASCII(S(path), flags); });
}

void AutomationObject::DocumentImportNetList(qulonglong design, const QString& path) {
  Serve([&] { DesignOf(design).ImportNetList(S(path)); });
}

int AutomationObject::ViasCount(qulonglong vias) {
  return Serve([&] { return static_cast<int>(ViasOf(vias).Count()); });
}

QList<qulonglong> AutomationObject::ViasItems(qulonglong vias) {
  return Serve([&] {
    std::vector<std::shared_ptr<host::Via>> items = ViasOf(vias).Items();
    QList<qulonglong> handles;
    handles.reserve(static_cast<qsizetype>(items.size()));
    vias_.reserve(vias_.size() + items.size());
    for (auto& via : items) handles.append(Hand(vias_, std::move(via)));
    return handles;
  });
}

QString AutomationObject::ViaName(qulonglong via) {
  return Serve([&] { return Q(ViaOf(via).Name()); });
}

int AutomationObject::ViaStartLayer(qulonglong via) {
  return Serve([&] { return static_cast<int>(ViaOf(via).StartLayer()); });
}

int AutomationObject::ViaEndLayer(qulonglong via) {
  return Serve([&] { return static_cast<int>(ViaOf(via).EndLayer()); });
}

double AutomationObject::ViaDrillSize(qulonglong via) {
  return Serve([&] { return ViaOf(via).DrillSize(); });
}

double AutomationObject::ViaPositionX(qulonglong via) {
  return Serve([&] { return ViaOf(via).PositionX(); });
}

double AutomationObject::ViaPositionY(qulonglong via) {
  return Serve([&] { return ViaOf(via).PositionY(); });
}

void AutomationObject::Release(const QList<qulonglong>& handles) {
  // Unknown handles are ignored, since a release is never answered in a way
  // the client waits for.
  for (qulonglong handle : handles) Forget(handle);
}

// --- control ----------------------------------------------------------------

ControlObject::ControlObject(Control& control, AutomationObject& automation, QObject* parent)
    : QObject(parent), control_(control), automation_(automation) {}

template <typename F>
auto ControlObject::Serve(F&& member) -> decltype(member()) {
  return Answer(std::forward<F>(member), [this](const Failure& f) {
    sendErrorReply(QString::fromLatin1(dbus::kErrorName), ReplyText(f));
  });
}

QMap<QString, qlonglong> ControlObject::CallCounts() {
  QMap<QString, qlonglong> counts;
  for (const auto& [operation, count] : control_.CallCounts()) counts.insert(Q(operation), count);
  return counts;
}

qlonglong ControlObject::CallCount(const QString& operation) {
  return Serve([&] { return static_cast<qlonglong>(control_.CallCount(S(operation))); });
}

void ControlObject::ResetCallCounts() { control_.ResetCallCounts(); }

int ControlObject::LockDepth() { return control_.LockDepth(); }

short ControlObject::CurrentUnit() { return control_.CurrentUnit(); }

QList<DbusViaDefinition> ControlObject::ViaDefinitions() {
  QList<DbusViaDefinition> out;
  for (const ViaDefinitionInfo& d : control_.ViaDefinitions()) {
    DbusViaDefinition item;
    item.name = Q(d.name);
    item.drillMillimetres = d.drillMillimetres;
    item.startLayer = d.startLayer;
    item.endLayer = d.endLayer;
    for (const std::string& line : d.stackLines) item.stackLines.append(Q(line));
    out.append(item);
  }
  return out;
}

void ControlObject::InjectFault(const QString& operation, qlonglong after, int number,
                                const QString& description, bool exitProcess) {
  FaultRule rule;
  rule.operation = S(operation);
  rule.after = after;
  rule.number = number;
  rule.description = S(description);
  rule.exitProcess = exitProcess;
  Serve([&] { control_.InjectFault(rule); });
}

void ControlObject::ClearFaults() { control_.ClearFaults(); }

void ControlObject::DelayOperation(const QString& operation, int ms) {
  Serve([&] { control_.DelayOperation(S(operation), ms); });
}

void ControlObject::SetBusy(int ms, const QString& kind) {
  Serve([&] { control_.SetBusy(ms, S(kind)); });
}

qlonglong ControlObject::RefusedCount() { return control_.RefusedCount(); }

qulonglong ControlObject::HandleCount() { return automation_.HandleCount(); }

int ControlObject::ProcessId() { return static_cast<int>(QCoreApplication::applicationPid()); }

void ControlObject::OpenBoard(const QString& path) {
  Serve([&] { control_.OpenBoard(S(path)); });
}

void ControlObject::Quit() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

}  // namespace quorvane::sim
