#include "platform/qt/messages.h"

#include <QMessageBox>

namespace quorvane::platform {
namespace {

int RunBox(QWidget* owner, const std::string& text, QMessageBox::StandardButtons buttons) {
  // Texts carry CR LF between lines; a lone CR would show as a stray glyph.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::NoIcon, QString(), shown, buttons, owner);
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

}  // namespace

void QtMessages::Say(Severity, const std::string& text) { RunBox(owner_, text, QMessageBox::Ok); }

bool QtMessages::AskOkCancel(const std::string& text) {
  return RunBox(owner_, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace quorvane::platform
