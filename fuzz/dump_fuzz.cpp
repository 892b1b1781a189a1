// The value dump over values of every kind, with each of its settings; the dump in pieces of
// any size must make the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
  const size_t pieceSize = in.ConsumeIntegralInRange<size_t>(0, 256);
  fuzzvalues::Builder build(in);
  const dyn::Value value = build.Build();
  const std::string whole = dyn::dumpValue(value, settings);
  std::string joined;
  dyn::DumpInPieces(
      value, settings, [&](std::string_view piece) { joined.append(piece); }, pieceSize);
  if (joined != whole) std::abort();
  return 0;
}
