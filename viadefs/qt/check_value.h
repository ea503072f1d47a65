#pragma once
// Sets a check box from a stored flag. Setting it from code fires its
// toggled signal at once; callers guard their handlers with their loading flag.

class QAbstractButton;

namespace quorvane::settings {

void SetCheckValue(QAbstractButton* box, bool flag);

}  // namespace quorvane::settings
