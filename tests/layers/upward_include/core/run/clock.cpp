#include <QString>

#include "core/shell/window_state.h"
