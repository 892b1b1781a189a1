// The search behind a sequence rep's nativeContains (mapping_sequences.h), for every element type
// of which mapping.h's kNativeComparable holds: the arithmetic types and std::string.
#include <algorithm>
#include <string>

#include "dyn/value.h"

namespace dyn::detail {

template <class E>
bool ContainsNatively(const E* first, const E* last, const E& x) {
  return std::find(first, last, x) != last;
}

#define DYN_DETAIL_NATIVE_SEARCH(E) template bool ContainsNatively(const E*, const E*, const E&);
DYN_DETAIL_NATIVE_SEARCH(bool)
DYN_DETAIL_NATIVE_SEARCH(char)
DYN_DETAIL_NATIVE_SEARCH(signed char)
DYN_DETAIL_NATIVE_SEARCH(unsigned char)
DYN_DETAIL_NATIVE_SEARCH(wchar_t)
DYN_DETAIL_NATIVE_SEARCH(char8_t)
DYN_DETAIL_NATIVE_SEARCH(char16_t)
DYN_DETAIL_NATIVE_SEARCH(char32_t)
DYN_DETAIL_NATIVE_SEARCH(short)
DYN_DETAIL_NATIVE_SEARCH(unsigned short)
DYN_DETAIL_NATIVE_SEARCH(int)
DYN_DETAIL_NATIVE_SEARCH(unsigned)
DYN_DETAIL_NATIVE_SEARCH(long)
DYN_DETAIL_NATIVE_SEARCH(unsigned long)
DYN_DETAIL_NATIVE_SEARCH(long long)
DYN_DETAIL_NATIVE_SEARCH(unsigned long long)
DYN_DETAIL_NATIVE_SEARCH(float)
DYN_DETAIL_NATIVE_SEARCH(double)
DYN_DETAIL_NATIVE_SEARCH(long double)
DYN_DETAIL_NATIVE_SEARCH(std::string)
#undef DYN_DETAIL_NATIVE_SEARCH

}  // namespace dyn::detail
