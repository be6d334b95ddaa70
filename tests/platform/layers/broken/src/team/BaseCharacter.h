#pragma once
#include "platform/physics/Body.h"
