// Stops: exceptions that end code on purpose. Guards run for them as on a normal exit.
#include <gtest/gtest.h>

#include "dyn/dyn.h"
#include "dyn/panic.h"

namespace {

struct TestStop final : dyn::Stop {};

TEST(Stop, RunsTheGuardAsANormalExitThatCannotRecoverIt) {
  bool ran = false, sawPanic = true;
  dyn::Value recovered(1);
  EXPECT_THROW(dyn::RunWithGuard(
                   [&](dyn::Recovery& r) {
                     ran = true;
                     sawPanic = r.Panicking();
                     recovered = r.Recover();
                   },
                   [] { throw TestStop(); }),
               TestStop);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(sawPanic);
  EXPECT_FALSE(recovered.IsValid());
}

TEST(Stop, RaisedByAGuardDuringAPanicReplacesThePanic) {
  int innerRuns = 0;
  bool outerSawPanic = true;
  EXPECT_THROW(dyn::RunWithGuard([&](dyn::Recovery& r) { outerSawPanic = r.Panicking(); },
                                 [&] {
                                   dyn::RunWithGuard(
                                       [&](dyn::Recovery&) {
                                         innerRuns++;
                                         throw TestStop();
                                       },
                                       [] { dyn::Panic(dyn::Value("boom")); });
                                 }),
               TestStop);
  EXPECT_EQ(innerRuns, 1);  // at the panic point only, not again when the stop passes
  EXPECT_FALSE(outerSawPanic);
}

}  // namespace
