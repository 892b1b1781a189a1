// URL and form parsing: any text parses or gives an error; escaping and the form encoding read
// back as what they encode.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "http/request.h"
#include "http/url.h"
#include "http/values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(512);

  auto [url, err] = http::ParseURL(text);
  if (!err) {
    (void)url.Hostname();
    (void)url.Port();
    (void)url.Query();
  }
  (void)http::ParseQuery(text);
  (void)http::QueryUnescape(text);
  (void)http::NewRequest(in.ConsumeRandomLengthString(8), text);

  // Escaping must lose nothing, whatever bytes the text holds, including "%", "+" and "&", which
  // have a meaning of their own in a query.
  auto [unescaped, escapeErr] = http::QueryUnescape(http::QueryEscape(text));
  if (escapeErr || unescaped != text) std::abort();

  http::Values values;
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; n--) {
    // A key drawn twice gets its existing list back, so the new values are appended to the earlier
    // ones.
    std::vector<std::string>& list = values[in.ConsumeRandomLengthString(16)];
    // At least one value per key: a key with an empty list would leave no pair in the encoding,
    // and the comparison below would fail.
    for (int m = in.ConsumeIntegralInRange(1, 3); m > 0; m--)
      list.push_back(in.ConsumeRandomLengthString(16));
  }
  auto [decoded, decodeErr] = http::ParseQuery(http::Encode(values));
  if (decodeErr || decoded != values) std::abort();
  return 0;
}
