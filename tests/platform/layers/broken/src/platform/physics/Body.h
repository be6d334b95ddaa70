#pragma once
#include "platform/app/CommandLine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "team/BaseCharacter.h"
