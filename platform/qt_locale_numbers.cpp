#include "platform/qt_locale_numbers.h"

#include <QString>

namespace quorvane::platform {

QtLocaleNumbers::QtLocaleNumbers() : QtLocaleNumbers(QLocale::system()) {}

QtLocaleNumbers::QtLocaleNumbers(const QLocale& locale) : locale_(locale) {
  locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
}

std::string QtLocaleNumbers::DecimalSeparator() const {
  return locale_.decimalPoint().toStdString();
}

std::optional<double> QtLocaleNumbers::ToDouble(const std::string& text) const {
  if (text.empty()) return std::nullopt;
  bool ok = false;
  const double value = locale_.toDouble(QString::fromStdString(text), &ok);
  if (!ok) return std::nullopt;
  return value;
}

std::string QtLocaleNumbers::FromDouble(double value) const {
  return locale_.toString(value, 'g', 15).toStdString();
}

}  // namespace quorvane::platform
