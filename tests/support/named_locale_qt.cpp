#include <QLocale>
#include <QString>
#include <stdexcept>

#include "platform/qt/locale_numbers.h"
#include "tests/support/named_locale.h"

namespace quorvane::testsupport {

platform::SeparatorNumbers NamedLocale(const std::string& name) {
  const QLocale locale(QString::fromStdString(name));
  // QLocale falls back to "C" for a name it does not know.
  if (name != "C" && locale.language() == QLocale::C) {
    throw std::invalid_argument("no locale " + name);
  }
  return platform::QtLocaleNumbers(locale);
}

}  // namespace quorvane::testsupport
