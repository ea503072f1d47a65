#include "viadefs/qt/check_value.h"

#include <QAbstractButton>

namespace quorvane::settings {

void SetCheckValue(QAbstractButton* box, bool flag) { box->setChecked(flag); }

}  // namespace quorvane::settings
