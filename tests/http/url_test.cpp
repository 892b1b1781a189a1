/*
 * Checks how ParseURL cuts a request target into parts and which targets it refuses. It returns
 * the URL with an error, and each test settles the error before it looks at the parts or the
 * message.
 */
#include "http/url.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseURL, SplitsAbsoluteAndRelativeTargets) {
  // The scheme is put in lower case. Path and Fragment are decoded, while RawPath and RawQuery
  // keep their escapes; Query decodes "%2F" to a slash.
  auto [u, err] = http::ParseURL("HTTP://user@example.com:8080/a%20b/c?name=World&x=%2F#top%21");
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(u.Scheme, "http");
  EXPECT_EQ(u.User, "user");
  EXPECT_EQ(u.Host, "example.com:8080");
  EXPECT_EQ(u.Hostname(), "example.com");
  EXPECT_EQ(u.Port(), "8080");
  EXPECT_EQ(u.Path, "/a b/c");
  EXPECT_EQ(u.RawPath, "/a%20b/c");
  EXPECT_EQ(u.RawQuery, "name=World&x=%2F");
  EXPECT_EQ(u.Query(), (http::Values{{"name", {"World"}}, {"x", {"/"}}}));
  EXPECT_EQ(u.Fragment, "top!");

  // Neither an empty target nor a bare query is an error: the missing parts stay empty.
  const struct {
    const char* text;
    const char* path;
    const char* query;
  } relative[] = {
      {"/?", "/", ""},          {"/?name=World", "/", "name=World"},
      {"?a=1", "", "a=1"},      {"", "", ""},
      {"docs/x", "docs/x", ""}, {"*", "*", ""},
  };
  for (const auto& c : relative) {
    auto [r, e] = http::ParseURL(c.text);
    ASSERT_FALSE(e) << c.text << ": " << e.Message();
    EXPECT_EQ(r.Path, c.path) << c.text;
    EXPECT_EQ(r.RawQuery, c.query) << c.text;
  }
  auto [v6, e6] = http::ParseURL("http://[::1]:80/");
  ASSERT_FALSE(e6);
  // The brackets are dropped, and the colons inside them do not start a port.
  EXPECT_EQ(v6.Hostname(), "::1");
  EXPECT_EQ(v6.Port(), "80");
}

TEST(ParseURL, RejectsWhatCannotBeARequestTarget) {
  // Messages quote the target with control characters escaped. A port must be made of digits, so
  // "8o" fails, and a cut-off escape such as "%4" is reported as it stands.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"/a\nb", "parse \"/a\\nb\": invalid control character in URL"},
      {"/\x7f", "parse \"/\\u007f\": invalid control character in URL"},
      {"/a%zz", "parse \"/a%zz\": invalid URL escape \"%zz\""},
      {"/?q=%4", "parse \"/?q=%4\": invalid URL escape \"%4\""},
      {"http://host:8o/", "parse \"http://host:8o/\": invalid port \":8o\" after host"},
      {"http://[::1]x/", "parse \"http://[::1]x/\": invalid port \"x\" after host"},
      {":80/a", "parse \":80/a\": missing protocol scheme"},
      {"a b:c/d", "parse \"a b:c/d\": first path segment in URL cannot contain colon"},
      {"mailto:x@y", "parse \"mailto:x@y\": opaque URL cannot be a request target"},
  };
  for (const auto& c : cases) {
    auto [u, err] = http::ParseURL(c.text);
    ASSERT_TRUE(err) << c.text;
    EXPECT_EQ(err.Message(), c.error);
  }
}

}  // namespace
