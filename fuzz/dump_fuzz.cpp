// The value dump over values of every kind, with each of its settings.
#include <cstdint>

#include "dyn/dump.h"
#include "value_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  dyn::DumpSettings settings;
  settings.maxDepth = in.ConsumeIntegralInRange(0, 12);
  settings.methods = in.ConsumeBool();
  settings.pointerMethods = in.ConsumeBool();
  settings.continueOnMethod = in.ConsumeBool();
  settings.sortKeys = in.ConsumeBool();
  if (in.ConsumeBool()) settings.indent = in.ConsumeRandomLengthString(4);
  fuzzvalues::Builder build(in);
  const dyn::Value value = build.Build();
  (void)dyn::dumpValue(value, settings);
  return 0;
}
