// The dynamic-value platform: include this to use any of it.
#pragma once

#include "dyn/containers.h"
#include "dyn/deep_equal.h"
#include "dyn/error.h"
#include "dyn/format.h"
#include "dyn/kind.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "dyn/time_types.h"
#include "dyn/type.h"
#include "dyn/value.h"
