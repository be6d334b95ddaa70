#pragma once
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
