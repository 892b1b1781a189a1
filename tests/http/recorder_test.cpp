/*
 * Checks that a recorded response fixes its status and headers at the first WriteHeader or Write,
 * while later writes still add to the body.
 */
#include "http/recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(ResponseRecorder, StartsAt200WithNothingWritten) {
  http::ResponseRecorder w;
  EXPECT_EQ(w.Code(), 200);
  EXPECT_EQ(w.Body(), "");
  EXPECT_FALSE(w.WroteHeader());
}

TEST(ResponseRecorder, TheFirstStatusWins) {
  http::ResponseRecorder w;
  w.WriteHeader(307);
  w.WriteHeader(500);
  // Write returns the number of bytes it took.
  EXPECT_EQ(w.Write("moved"), 5u);
  EXPECT_EQ(w.Code(), 307);
  EXPECT_EQ(w.Body(), "moved");
}

TEST(ResponseRecorder, ABodyWrittenFirstFixesTheCodeAt200) {
  http::ResponseRecorder w;
  w.Header().Set("Content-Type", "text/plain");
  w.Write("Hello, ");
  // The first Write has already fixed the headers to be sent, so this one is missing from
  // SentHeader below.
  w.Header().Set("X-Late", "1");
  w.WriteHeader(500);
  w.Write("World!");
  EXPECT_EQ(w.Code(), 200);
  EXPECT_EQ(w.Body(), "Hello, World!");
  EXPECT_EQ(w.SentHeader().Get("Content-Type"), "text/plain");
  EXPECT_EQ(w.SentHeader().Get("X-Late"), "");
}

TEST(ResponseRecorder, AcceptsAnyStatus) {
  http::ResponseRecorder w;
  // The code is kept as given, with no range check.
  w.WriteHeader(42);
  EXPECT_EQ(w.Code(), 42);
}

}  // namespace
