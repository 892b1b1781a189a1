/*
 * Builds the operands that the side-by-side cases share and runs those cases, either through
 * Google Benchmark or one of them for a given count. Operands are made on first use and kept in
 * function-local statics, so callers get references that stay valid and later calls cost a lookup.
 * The size-keyed caches take no lock, so calls that may insert must not overlap. Main hands the
 * work to `inContext`, which lets a binary set up what its assertion library needs around it.
 */
#include "bench/side/side.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace side {

namespace {

std::vector<int> makeSequence(long n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (long i = 0; i < n; i++) v[i] = static_cast<int>(i);
  return v;
}

// One cache per `make`: every call site passes a lambda of its own, hence a type of its own.
template <class Make>
const auto& cached(long n, Make make) {
  // Map nodes do not move on insertion, so a reference returned for one size survives the caching
  // of others.
  static std::map<long, decltype(make(n))> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, make(n)).first;
  return it->second;
}

std::map<std::string, int> makeKeyed(long n) {
  std::map<std::string, int> m;
  for (long i = 0; i < n; i++) m.emplace("key" + std::to_string(i), static_cast<int>(i));
  return m;
}

std::string makeJSONDocument(bool reversed) {
  std::vector<std::string> records;
  size_t size = 0;
  // `size` adds 2 per record, for its separator or, once, the outer braces, so it equals the
  // length of the finished text.
  for (int i = 0; size < (1 << 20); i++) {
    std::vector<std::string> members = {
        "\"name\": \"record number " + std::to_string(i) + "\"",
        "\"id\": " + std::to_string(i * 7919),
        "\"ratio\": " + std::to_string(i) + ".25",
        "\"active\": " + std::string(i % 2 ? "true" : "false"),
        "\"parent\": null",
        "\"tags\": [\"alpha\", \"beta\", " + std::to_string(i % 13) + ", {\"depth\": 2, \"x\": 1}]",
    };
    // Only object members and records change order; the tags array keeps its own, since order
    // matters when JSON arrays are compared.
    if (reversed) std::reverse(members.begin(), members.end());
    std::string record = "\"key" + std::to_string(i) + "\": {";
    for (size_t m = 0; m < members.size(); m++) record += (m ? ", " : "") + members[m];
    records.push_back(record + "}");
    size += records.back().size() + 2;
  }
  if (reversed) std::reverse(records.begin(), records.end());
  std::string out = "{";
  for (size_t r = 0; r < records.size(); r++) out += (r ? ",\n" : "") + records[r];
  return out + "}";
}

// The case and the iteration count of `--count=CASE:N`; false for any other argument.
bool parseCount(std::string_view arg, std::string& name, long& n) {
  constexpr std::string_view prefix = "--count=";
  if (arg.substr(0, prefix.size()) != prefix) return false;
  arg.remove_prefix(prefix.size());
  // The last colon splits, so a case name may contain colons: `--count=a:b:5` gives `a:b` and 5.
  size_t colon = arg.rfind(':');
  if (colon == std::string_view::npos) return false;
  name = std::string(arg.substr(0, colon));
  n = std::strtol(std::string(arg.substr(colon + 1)).c_str(), nullptr, 10);
  return n > 0;
}

}  // namespace

const std::vector<int>& Sequence(long n) {
  return cached(n, [](long k) { return makeSequence(k); });
}

const std::vector<int>& SequenceCopy(long n) {
  return cached(n, [](long k) { return std::vector<int>(Sequence(k)); });
}

const std::vector<int>& TenChanged(long n) {
  return cached(n, [](long k) {
    std::vector<int> v = Sequence(k);
    // For k = 10000 the stride is 1000 and positions 500, 1500, ... 9500 change, 500 becoming
    // -501. k must be at least 10 to keep the stride above zero.
    const long stride = k / 10;
    for (long i = stride / 2; i < k; i += stride) v[i] = -v[i] - 1;
    return v;
  });
}

const std::map<std::string, int>& Keyed(long n, bool copy) {
  if (!copy) return cached(n, [](long k) { return makeKeyed(k); });
  return cached(n, [](long k) { return std::map<std::string, int>(Keyed(k, false)); });
}

const std::string& JSONDocument(bool reversed) {
  static const std::string forward = makeJSONDocument(false);
  static const std::string backward = makeJSONDocument(true);
  return reversed ? backward : forward;
}

// The count is cumulative for the process, so a case's share is the difference of two calls.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void RunDirectly(const std::function<void()>& body) { body(); }

int Main(int argc, char** argv, const Counters& counters, const InContext& inContext) {
  std::string countName;
  long countN = 0;
  // Tried before Initialize, which does not know this flag. A count that is not positive fails the
  // parse and ends below as an unrecognized argument, with status 2.
  if (argc == 2 && parseCount(argv[1], countName, countN)) {
    auto it = counters.find(countName);
    if (it == counters.end()) {
      std::fprintf(stderr, "no case %s in this binary\n", countName.c_str());
      return 2;
    }
    inContext([&] { it->second(countN); });
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  inContext([] { benchmark::RunSpecifiedBenchmarks(); });
  benchmark::Shutdown();
  return 0;
}

}  // namespace side
