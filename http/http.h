// The in-memory HTTP model: requests, query values, the response writer, the handler type and a
// recorder to run a handler without any network.
#pragma once

#include "http/header.h"
#include "http/recorder.h"
#include "http/request.h"
#include "http/response.h"
#include "http/url.h"
#include "http/values.h"
