#include "tests/support/control_client.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMap>
#include <QStringList>

#include "platform/dbus/call.h"
#include "platform/dbus/protocol.h"

namespace quorvane::testsupport {

struct ControlClient::Impl {
  platform::EditorAddress editor;

  QDBusMessage Call(const char* member, const QVariantList& args = {}) const {
    return platform::CallEditor(editor, dbus::kControlPath, dbus::kControlInterface, member, args);
  }
};

ControlClient::ControlClient(int timeoutMs) : impl_(std::make_unique<Impl>()) {
  impl_->editor = platform::FindEditor(timeoutMs);
}

ControlClient::~ControlClient() = default;

std::map<std::string, std::int64_t> ControlClient::CallCounts() const {
  const QVariant value = platform::ReplyValue(impl_->Call("CallCounts"), "a{sx}");
  const auto counts = qdbus_cast<QMap<QString, qlonglong>>(value);
  std::map<std::string, std::int64_t> out;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    out.emplace(it.key().toStdString(), it.value());
  }
  return out;
}

std::int64_t ControlClient::CallCount(const std::string& operation) const {
  return platform::ReplyValue(impl_->Call("CallCount", {QString::fromStdString(operation)}), "x")
      .toLongLong();
}

void ControlClient::ResetCallCounts() {
  platform::ExpectEmptyReply(impl_->Call("ResetCallCounts"));
}

std::int32_t ControlClient::LockDepth() const {
  return platform::ReplyValue(impl_->Call("LockDepth"), "i").toInt();
}

std::int16_t ControlClient::CurrentUnit() const {
  return static_cast<std::int16_t>(
      platform::ReplyValue(impl_->Call("CurrentUnit"), "n").value<short>());
}

std::vector<sim::ViaDefinitionInfo> ControlClient::ViaDefinitions() const {
  const QVariant value = platform::ReplyValue(impl_->Call("ViaDefinitions"), "a(sdiias)");
  const auto arg = value.value<QDBusArgument>();
  std::vector<sim::ViaDefinitionInfo> out;
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name;
    double drill = 0;
    qint32 start = 0;
    qint32 end = 0;
    QStringList stack;
    arg.beginStructure();
    arg >> name >> drill >> start >> end >> stack;
    arg.endStructure();
    sim::ViaDefinitionInfo info;
    info.name = name.toStdString();
    info.drillMillimetres = drill;
    info.startLayer = start;
    info.endLayer = end;
    for (const QString& line : stack) info.stackLines.push_back(line.toStdString());
    out.push_back(std::move(info));
  }
  arg.endArray();
  return out;
}

void ControlClient::InjectFault(const sim::FaultRule& rule) {
  platform::ExpectEmptyReply(impl_->Call(
      "InjectFault",
      {QString::fromStdString(rule.operation), QVariant::fromValue<qlonglong>(rule.after),
       QVariant::fromValue<int>(rule.number), QString::fromStdString(rule.description),
       QVariant::fromValue<bool>(rule.exitProcess)}));
}

void ControlClient::ClearFaults() { platform::ExpectEmptyReply(impl_->Call("ClearFaults")); }

void ControlClient::DelayOperation(const std::string& operation, std::int32_t milliseconds) {
  platform::ExpectEmptyReply(
      impl_->Call("DelayOperation",
                  {QString::fromStdString(operation), QVariant::fromValue<int>(milliseconds)}));
}

void ControlClient::SetBusy(std::int32_t milliseconds, const std::string& kind) {
  platform::ExpectEmptyReply(impl_->Call(
      "SetBusy", {QVariant::fromValue<int>(milliseconds), QString::fromStdString(kind)}));
}

std::int64_t ControlClient::RefusedCount() const {
  return platform::ReplyValue(impl_->Call("RefusedCount"), "x").toLongLong();
}

void ControlClient::OpenBoard(const std::string& path) {
  platform::ExpectEmptyReply(impl_->Call("OpenBoard", {QString::fromStdString(path)}));
}

std::uint64_t ControlClient::HandleCount() const {
  return platform::ReplyValue(impl_->Call("HandleCount"), "t").toULongLong();
}

std::int32_t ControlClient::ProcessId() const {
  return platform::ReplyValue(impl_->Call("ProcessId"), "i").toInt();
}

void ControlClient::Quit() { platform::ExpectEmptyReply(impl_->Call("Quit")); }

}  // namespace quorvane::testsupport
