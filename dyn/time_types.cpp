// time.Duration and time.Time as dynamic types: their registrations, compiled once here instead of
// in every file that includes time.h.
#include "dyn/register.h"
#include "dyn/time.h"

namespace dyn {

DYN_NAMED(Duration, "time", int64_t);

// Time's fields are private: this is the friend that time.h declares, defined as DYN_STRUCT would
// define it, but once, not inline.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const detail::StructDesc& dynDescribe(Time*) {
  static const detail::StructDesc desc = detail::MakeStructDesc(
      "time", "Time", {DYN_DETAIL_FOR_EACH(DYN_DETAIL_FIELD, Time, sec_, nsec_, offset_, zone_)});
  return desc;
}
#pragma GCC diagnostic pop

namespace detail {
const Rep* DurationRep() { return NamedRep<Duration>::rep(); }
const Rep* TimeRep() { return &StructRep<Time>::value; }
}  // namespace detail

}  // namespace dyn
