// What a file of checks typically instantiates from the public headers (the assertions over the
// standard containers, the package's own containers, a registered struct, the object and require
// forms), compiled with the header check's warnings: a warning inside a template of ours shows
// only where it is instantiated.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "assert/assert.h"
#include "dyn/chan.h"
#include "dyn/containers.h"
#include "dyn/register.h"
#include "harness/registry.h"
#include "require/require.h"

namespace typical {

struct Item {
  std::string Name;
  int Count;
};
DYN_STRUCT(Item, "typical", Name, Count);

ASSERT_CHECK(TestTypicalUse) {
  const std::vector<int> list{1, 2};
  const std::map<std::string, int> counts{{"a", 1}};
  const std::array<int, 2> pair{1, 2};
  const int plain[2] = {1, 2};
  const dyn::Slice<int> slice = dyn::Slice<int>::Make(2, 4);
  const auto map = dyn::MakeMap<std::string, int>();
  const auto chan = dyn::MakeChan<int>(1);
  assert::Equal(t, list, list);
  assert::Equal(t, counts, counts);
  assert::Equal(t, pair, pair);
  assert::Equal(t, plain, plain);
  assert::Equal(t, slice, slice.Sub(0, 2));
  assert::Equal(t, map, map);
  assert::Equal(t, chan, chan);
  assert::Equal(t, Item{"bolt", 1}, Item{"bolt", 1});
  assert::Equal(t, std::vector<std::vector<char>>{{'a'}}, std::vector<std::vector<char>>{{'a'}});
  assert::Len(t, list, 2);
  assert::Contains(t, list, 1);
  assert::InDelta(t, 1.0, 1.5f, 1);
  require::Equal(t, 1, 1);
  assert::Assertions is(t);
  is.Equal(1, 1);
}

}  // namespace typical
