// The dynamic-value platform: include this to use any of it, the rows of channels, std::chrono
// values and complex numbers included (which the narrower headers leave out; see
// dyn/internal/mapping.h).
#pragma once

#include "dyn/chan.h"
#include "dyn/chrono.h"
#include "dyn/complex.h"
#include "dyn/containers.h"
#include "dyn/deep_equal.h"
#include "dyn/error.h"
#include "dyn/format.h"
#include "dyn/kind.h"
#include "dyn/panic.h"
#include "dyn/register.h"
#include "dyn/time.h"
#include "dyn/type.h"
#include "dyn/value.h"
