// The JSON reader: any bytes parse or give an error; what parses prints, dumps and equals itself
// parsed again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dyn/dump.h"
#include "dyn/dyn.h"
#include "dyn/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto [value, err] = dyn::ParseJSON(text);
  if (err) {
    if (value.IsValid()) std::abort();
    return 0;
  }
  (void)dyn::Sprintf("%v %#v", value, value);
  dyn::DumpSettings sorted;
  sorted.sortKeys = true;
  (void)dyn::dumpValue(value, sorted);
  auto [again, err2] = dyn::ParseJSON(text);
  if (err2 || !dyn::DeepEqual(value, again)) std::abort();  // JSON has no NaN
  return 0;
}
