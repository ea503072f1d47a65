// The program's own resources beside the two dialogs' templates.
#pragma once

#define IDI_Quorvane 102
