#include "platform/qt/locale_numbers.h"

#include <QString>

namespace quorvane::platform {

QtLocaleNumbers::QtLocaleNumbers() : QtLocaleNumbers(QLocale::system()) {}

QtLocaleNumbers::QtLocaleNumbers(const QLocale& locale)
    : SeparatorNumbers(locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()) {
}

}  // namespace quorvane::platform
