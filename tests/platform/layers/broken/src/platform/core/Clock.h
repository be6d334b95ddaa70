#pragma once
#include "platform/app/CommandLine.h"
#include "platform/core/Time.h"
#include "platform/os/Files.h"
#include "platform/os/desktop/Files.h"
#include "platform/physics/Physics.h"
