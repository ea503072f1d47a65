#pragma once
// The user's locale numbers for the core: QLocale supplies the decimal and
// group separators, the shared number text does the rest, so the digits are
// Latin and the minus ASCII whatever the locale writes natively.

#include <QLocale>

#include "platform/number_text.h"

namespace quorvane::platform {

class QtLocaleNumbers : public SeparatorNumbers {
 public:
  // The user's locale (QLocale::system()).
  QtLocaleNumbers();
  explicit QtLocaleNumbers(const QLocale& locale);
};

}  // namespace quorvane::platform
