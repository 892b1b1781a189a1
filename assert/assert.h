// The whole assertion package.
#pragma once

#include "assert/assertions.h"
#include "assert/errors.h"
#include "assert/forward_assertions.h"
#include "assert/http_assertions.h"
#include "assert/testing_t.h"
#include "assert/version.h"
