// The formatter: a format of any bytes over a list of values of any kind. Every input must print
// without a crash, a sanitizer report or an exception.
#include <cstdint>
#include <string>
#include <vector>

#include "dyn/dyn.h"
#include "value_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string format = in.ConsumeRandomLengthString(256);
  fuzzvalues::Builder build(in);
  std::vector<dyn::Value> args;
  for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; n--) args.push_back(build.Build());
  (void)dyn::Sprintf(format, args);
  (void)dyn::Sprint(args);
  (void)dyn::SprintSpaced(args);
  return 0;
}
