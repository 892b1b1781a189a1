// Pattern compilation: any bytes compile or give an error; a pattern that compiles searches any
// text and prints as its source.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dyn/dyn.h"
#include "dyn/regexp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const std::string pattern = input.substr(0, cut);
  const std::string subject = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  auto [re, err] = dyn::Regexp::Compile(pattern);
  if (err) {
    if (err.Message().rfind("error parsing regexp: ", 0) != 0) std::abort();
    return 0;
  }
  (void)re.MatchString(subject);
  if (dyn::Sprintf("%v", re) != pattern) std::abort();
  return 0;
}
