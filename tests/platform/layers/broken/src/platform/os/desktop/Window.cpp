#include "platform/os/Window.h"

#include "platform/app/CommandLine.h"
#include "platform/os/web/Canvas.h"
