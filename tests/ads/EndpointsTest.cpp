// Query building, form decoding and the reading of answers.
#include <gtest/gtest.h>

#include "game/server/Endpoints.h"

using namespace endpoints;

TEST(Endpoints, QueryValuesAreEncodedSoNoValueAddsAKey) {
    // A space becomes %20, not a plus sign, and é becomes its two UTF-8 bytes. The & and = inside
    // the first value are escaped, so "b" cannot turn into a key.
    EXPECT_EQ(buildQuery({{"a", "x y&b=2"}, {"c", "/é~"}}), "a=x%20y%26b%3D2&c=%2F%C3%A9~");
    EXPECT_EQ(withQuery(installPath("tovra"), {{"ram", "7"}, {"os", "2"}}), "/install/tovra_install.php?ram=7&os=2");
    EXPECT_EQ(recordPath("tovra", "regist_kiroku"), "/ver1/tovra_regist_kiroku.php");
}

TEST(Endpoints, FormsDecodeOrAreRefusedWhole) {
    std::map<std::string, std::string> f;
    // A plus sign decodes to a space, and the empty pair between the two ampersands is skipped.
    ASSERT_TRUE(decodeForm("unic_id=ab%2Fc&x=%E3%81%82+1&&empty=", f));
    EXPECT_EQ(f["unic_id"], "ab/c");
    EXPECT_EQ(f["x"], "あ 1");
    EXPECT_EQ(f["empty"], "");
    // Covers non-hex digits, an escape cut short, an empty key, and a bad key after a good pair.
    // In the last case a=1 must not survive in the map.
    for (const char* bad : {"a=%zz", "a=%4", "=v", "a=1&%G0=2"}) {
        EXPECT_FALSE(decodeForm(bad, f)) << bad;
        EXPECT_TRUE(f.empty()) << bad;
    }
}

// The size limit is inclusive: exactly kMaxAnswerBytes is read and one byte more is refused. The
// body with a NUL is built with an explicit length, as the literal alone would end at "a".
TEST(Endpoints, AnAnswerIsReadOnlyWhenGoodSmallAndText) {
    struct Case {
        platform::HttpResponse r;
        bool read;
    } cases[] = {
        {{true, 200, "a\r\nb\tc あ"}, true},
        {{true, 204, ""}, true},
        {{true, 500, "oops"}, false},
        {{true, 302, ""}, false},
        {{false, 0, "", "timeout"}, false},
        {{true, 200, std::string("a\0b", 3)}, false},
        {{true, 200, "\x89PNG\r\n\x1a\n"}, false},
        {{true, 200, "\xE3\x81"}, false},          // cut UTF-8
        {{true, 200, "\xC0\xAF"}, false},          // overlong
        {{true, 200, "\xED\xA0\x80"}, false},      // a surrogate
        {{true, 200, std::string(kMaxAnswerBytes, 'a')}, true},
        {{true, 200, std::string(kMaxAnswerBytes + 1, 'a')}, false},
    };
    for (const Case& c : cases) {
        std::string body;
        // The body is cut to 12 bytes in the message because some cases are as long as the limit.
        EXPECT_EQ(readAnswer(c.r, body), c.read) << c.r.status << " " << c.r.body.substr(0, 12);
        if (!c.read) {
            EXPECT_TRUE(body.empty());
        }
    }
}

TEST(Endpoints, TitleCheckTrimAndCacheBusterCut) {
    for (const char* bad : {"", "404", "Not Found", "ページが見つかりません", "Error 404 page"})
        EXPECT_FALSE(isGoodAdTitle(bad)) << bad;
    for (const char* good : {"広告", "tovra ad", "note"}) EXPECT_TRUE(isGoodAdTitle(good)) << good;
    // Only spaces and line breaks are stripped. Trimming stops at the tab, so both tabs stay.
    EXPECT_EQ(trim(" \r\n\ta b\t\r\n "), "\ta b\t");
    // Everything from &xram on goes, including the keys after it.
    EXPECT_EQ(cutXram("http://h/p.php?app_id=46&xram=12&more"), "http://h/p.php?app_id=46");
    EXPECT_EQ(cutXram("&xram=1"), "&xram=1");  // only after the first character
}
