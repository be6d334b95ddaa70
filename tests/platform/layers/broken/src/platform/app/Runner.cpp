#include "platform/app/Runner.h"

#include "platform/os/desktop/GlWindow.h"
#include "team/TeamManager.h"
