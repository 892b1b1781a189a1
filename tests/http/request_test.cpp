/*
 * Checks how a request is built from a method and a target, and how header names are matched.
 * NewRequest returns the request with an error, so the tests look at the error before they read
 * the request. The target is kept as written, while path and form values are read from its parsed
 * form.
 */
#include "http/request.h"

#include <gtest/gtest.h>

#include "http/header.h"

namespace {

TEST(NewRequest, KeepsTheTargetAsRequestedAndReadsItsQuery) {
  auto [r, err] = http::NewRequest("POST", "/greet?name=World&name=Moon&x=a+b");
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(r.Method(), "POST");
  EXPECT_EQ(r.RequestURI(), "/greet?name=World&name=Moon&x=a+b");
  EXPECT_EQ(r.Url().Path, "/greet");
  // A repeated name yields its first value, and a plus sign in the query reads as a blank.
  EXPECT_EQ(r.FormValue("name"), "World");
  EXPECT_EQ(r.FormValue("x"), "a b");
  EXPECT_EQ(r.FormValue("missing"), "");

  // An empty method stands for GET.
  auto [bare, bareErr] = http::NewRequest("", "/?");
  ASSERT_FALSE(bareErr);
  EXPECT_EQ(bare.Method(), "GET");
  EXPECT_EQ(bare.RequestURI(), "/?");
  EXPECT_TRUE(bare.Form().empty());

  auto [absolute, absErr] = http::NewRequest("GET", "http://example.com/");
  ASSERT_FALSE(absErr);
  // The host of an absolute target is put among the headers.
  EXPECT_EQ(absolute.Header().Get("host"), "example.com");
}

TEST(NewRequest, RejectsMethodsThatAreNotTokens) {
  // A blank, a newline, a parenthesis and bytes outside ASCII each spoil a method.
  for (const char* bad : {"BAD METHOD", "GET\n", "G(ET", "\xC3\xA9"}) {
    EXPECT_FALSE(http::ValidMethod(bad)) << bad;
    auto [r, err] = http::NewRequest(bad, "/");
    EXPECT_TRUE(err) << bad;
  }
  EXPECT_EQ(http::NewRequest("BAD METHOD", "/").second.Message(), "invalid method \"BAD METHOD\"");
  for (const char* good : {"GET", "M-SEARCH", "x!#$%&'*+.^_`|~9"})
    EXPECT_TRUE(http::ValidMethod(good)) << good;
  EXPECT_EQ(http::NewRequest("GET", "/%zz").second.Message(),
            "parse \"/%zz\": invalid URL escape \"%zz\"");
}

TEST(HeaderMap, NamesAreCaseInsensitive) {
  http::HeaderMap h;
  h.Add("content-TYPE", "text/plain");
  h.Add("Content-Type", "charset=utf-8");
  EXPECT_EQ(h.Get("CONTENT-type"), "text/plain");
  EXPECT_EQ(h.Values("content-type").size(), 2u);
  // The canonical spelling is stored, though the first Add used another.
  EXPECT_EQ(h.Fields().begin()->first, "Content-Type");
  h.Set("content-type", "x");
  EXPECT_EQ(h.Values("Content-Type"), std::vector<std::string>{"x"});
  h.Del("CONTENT-TYPE");
  EXPECT_TRUE(h.Fields().empty());
  EXPECT_EQ(http::CanonicalHeaderKey("x-forwarded-for"), "X-Forwarded-For");
  // A name with a blank is no valid header name and comes back unchanged.
  EXPECT_EQ(http::CanonicalHeaderKey("bad name"), "bad name");
}

}  // namespace
