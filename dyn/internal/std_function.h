// std::function, std::hash and the comparison function objects (std::less, std::equal_to, ...),
// without the rest of <functional>.
//
// <functional> brings <unordered_map>, the searchers and most of the standard algorithms with it,
// which every file that includes the assertion header would compile. The headers that hold, name
// or map a std::function, or hash and compare keys, need only these class templates; libstdc++
// has a header of its own for each. Elsewhere <functional> is the portable form.
#pragma once

#include <new>
#include <version>

#if defined(__GLIBCXX__) && __has_include(<bits/std_function.h>)
#include <bits/functional_hash.h>
#include <bits/std_function.h>
#include <bits/stl_function.h>
#else
#include <functional>
#endif
