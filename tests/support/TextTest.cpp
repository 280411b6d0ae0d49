/*
 * Checks the Unicode text helpers against tables of small inputs: cutting and counting by
 * user-perceived characters, UTF-8 checks and lossy decoding, and replacing characters unsafe to
 * show. It also covers UTF-16 with a byte order mark, character classes, trimming, splitting into
 * lines and at separators outside brackets, and count phrases. Table rows stream their name or
 * input into the failure message, so a failing row can be told apart.
 */
#include "core/support/Text.hpp"

#include <gtest/gtest.h>

namespace tovrane::text {
namespace {

// One cut: n counts characters, while expected holds the bytes that should remain.
struct CutCase {
  const char* name;
  std::string text;
  std::size_t n;
  std::string expected;
};

TEST(Text, PrefixGraphemesCutsUserPerceivedCharacters) {
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 👩‍👩‍👧
  const std::string germanFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";                                      // 🇩🇪
  const std::string eAcute = "e\xCC\x81";                                                                   // e + U+0301
  // In the ASCII-prefix row, substr(1) drops the e, so the bare mark attaches to b and a cut at 2
  // keeps the whole string. In the last row the bad byte is one character, so 2 keeps it and the
  // a.
  const CutCase cases[] = {
      {"ascii", "hello", 3, "hel"},
      {"shorter than n", "hi", 10, "hi"},
      {"zero", "abc", 0, ""},
      {"combining mark stays with its base", eAcute + eAcute + "x", 1, eAcute},
      {"combining mark right after an ASCII prefix", "ab" + eAcute.substr(1), 2, "ab" + eAcute.substr(1)},
      {"zwj sequence is one character", family + "ab", 1, family},
      {"flags pair up", germanFlag + germanFlag, 1, germanFlag},
      {"CR LF is one character", "a\r\nb", 2, "a\r\n"},
      {"invalid byte counts alone", "\xFF" "ab", 2, "\xFF" "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefixGraphemes(c.text, c.n), c.expected) << c.name;
    // The prefix and the rest are cut at the same boundary, so together they rebuild the text for
    // every n, including an n past the end.
    EXPECT_EQ(std::string(prefixGraphemes(c.text, c.n)) + std::string(dropGraphemes(c.text, c.n)), c.text) << c.name;
  }
  // The family, the flag, the accented e and CR LF count one each, giving 4.
  EXPECT_EQ(graphemeCount(family + germanFlag + eAcute + "\r\n"), 4u);
}

TEST(Text, Utf8ValidityAndLossyDecoding) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    bool valid;
    std::string decoded;
  } cases[] = {
      {"plain", true, "plain"},
      {"Gr\xC3\xBC\xC3\x9F" "e", true, "Gr\xC3\xBC\xC3\x9F" "e"},
      {"a\xFF" "b", false, "a" + fffd + "b"},
      {"\xC3", false, fffd},                                  // truncated sequence
      {"\xE2\x82" "x", false, fffd + "x"},                   // maximal subpart is one U+FFFD
      {"\xED\xA0\x80", false, fffd + fffd + fffd},           // surrogate: each byte invalid
      {"\xC0\xAF", false, fffd + fffd},                      // overlong
      {"\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},  // above U+10FFFF
  };
  // Valid input decodes unchanged. In invalid input a cut-off sequence yields one replacement,
  // while surrogate, overlong and out-of-range sequences yield one per byte, as the expected
  // strings show.
  for (const auto& c : cases) {
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(decodeLossy(c.bytes), c.decoded) << c.bytes;
  }
}

// Names from a project shown on a terminal or in one line of a comment or
// Markdown: nothing that moves the cursor, ends the line or turns text round.
TEST(Text, PrintableReplacesEveryControlCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Caf\xC3\xA9 \xF0\x9F\x90\xB6", "Caf\xC3\xA9 \xF0\x9F\x90\xB6"},
      {"a\nb\rc\td", "a" + fffd + "b" + fffd + "c" + fffd + "d"},
      {"\x1B[2J\x07", fffd + "[2J" + fffd},
      {"del\x7F c1\xC2\x9B", "del" + fffd + " c1" + fffd},
      {"line\xE2\x80\xA8sep", "line" + fffd + "sep"},
      {"abc\xE2\x80\xAE" "evil", "abc" + fffd + "evil"},  // right-to-left override
      {std::string("nul\0", 4), "nul" + fffd},
      {"bad\xFF", "bad" + fffd},
      {"non\xEF\xBF\xBE\xEF\xBF\xBF", "non" + fffd + fffd},  // noncharacters, no XML characters either
  };
  // Each unsafe character becomes exactly one replacement, however many bytes it takes, while
  // printable non-ASCII text passes unchanged.
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

TEST(Text, Utf16WithByteOrderMarkBecomesUtf8) {
  const struct {
    std::string bytes;
    std::optional<std::string> text;
  } cases[] = {
      {std::string("\xFF\xFE" "a\0\xE4\0", 6), "a\xC3\xA4"},                        // little-endian, "aä"
      {std::string("\xFE\xFF\0a\xD8\x3D\xDC\x36", 8), "a\xF0\x9F\x90\xB6"},         // big-endian, a surrogate pair
      {std::string("\xFF\xFE", 2), ""},
      {std::string("a\0b\0", 4), std::nullopt},                                      // no byte order mark
      {std::string("\xFF\xFE" "a", 3), std::nullopt},                                 // odd length
      {std::string("\xFF\xFE\x3D\xD8" "a\0", 6), std::nullopt},                     // unpaired high surrogate
      {std::string("\xFF\xFE\x36\xDC", 4), std::nullopt},                            // lone low surrogate
  };
  // nullopt marks rejected input, while a lone byte order mark gives an empty string; the size is
  // printed because the bytes hold NULs.
  for (const auto& c : cases) EXPECT_EQ(utf8FromUtf16(c.bytes), c.text) << c.bytes.size();
}

// Only the first character is classified: the x after the first one is ignored, and an empty
// string is no letter.
TEST(Text, CharacterClassesOfTheFirstCharacter) {
  EXPECT_TRUE(isLetter("\xC3\xA4x"));  // ä
  EXPECT_FALSE(isLetter("1"));
  EXPECT_FALSE(isLetter(""));
  EXPECT_TRUE(isNumber("\xD9\xA3"));  // Arabic-Indic three
  EXPECT_TRUE(isLowercase("\xC3\xA4"));
  EXPECT_FALSE(isLowercase("A"));
  EXPECT_TRUE(isUppercase("\xC3\x84"));  // Ä
  EXPECT_TRUE(isWhitespace("\xE2\x80\xA8"));  // line separator
}

TEST(Text, TrimmingBlanksAndNewlines) {
  const std::string nbsp = "\xC2\xA0";
  // Blanks include tabs and no-break spaces but no line ends, and trimming works on whole
  // characters, so a multi-byte letter is never cut.
  EXPECT_EQ(trimBlanks("\t " + nbsp + "x y" + nbsp + " "), "x y");
  EXPECT_EQ(trimBlanks("\nx\n"), "\nx\n");  // newlines are not blanks
  EXPECT_EQ(trimWhitespaceAndNewlines("\r\n\t x \xE2\x80\xA9"), "x");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \n "), "");
  EXPECT_EQ(trimNewlines("\r\n\xE2\x80\xA9 x\t\n"), " x\t");  // blanks are not newlines
  EXPECT_EQ(trimBlanks("\xC3\xA4"), "\xC3\xA4");
}

TEST(Text, SplitLines) {
  using V = std::vector<std::string_view>;
  // A trailing line end leaves an empty last line, and empty text is one empty line, so
  // lineCount("") is 1. By default only LF ends a line and CR stays in it; crlfAsOne takes CR LF
  // as one end and still leaves a lone CR inside.
  EXPECT_EQ(splitLines("a\nb\n"), (V{"a", "b", ""}));
  EXPECT_EQ(splitLines(""), (V{""}));
  EXPECT_EQ(splitLines("a\r\nb"), (V{"a\r", "b"}));
  EXPECT_EQ(splitLines("a\r\nb\rc\r\n", LineEnds::crlfAsOne), (V{"a", "b\rc", ""}));
  EXPECT_EQ(lineCount("a\r\nb\r\nc"), 3u);
  EXPECT_EQ(lineCount(""), 1u);
}

// Written code split at a separator outside brackets of every kind, an
// arrow's «>» closing none; nothing of unbalanced text is lost.
TEST(Text, SplitOutsideBrackets) {
  using V = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    char separator;
    V pieces;
  } cases[] = {
      {"a, (b, c), d", ',', V{"a", "(b, c)", "d"}},
      {"Int, Dictionary<String, [Int]>", ',', V{"Int", "Dictionary<String, [Int]>"}},
      {"(Int) -> Void, Error", ',', V{"(Int) -> Void", "Error"}},
      {"Outer<A.B>.Inner", '.', V{"Outer<A.B>", "Inner"}},
      {"x, { a, b }", ',', V{"x", "{ a, b }"}},
      {"", ',', V{""}},
      {"a, (b, c", ',', V{"a", "(b, c"}},
  };
  // Pieces lose the spaces around them, and an unclosed bracket keeps the rest of the text in its
  // piece.
  for (const auto& c : cases) EXPECT_EQ(splitOutsideBrackets(c.text, c.separator), c.pieces) << c.text;
}

TEST(Text, ReplaceAndJoin) {
  EXPECT_EQ(replaceAll("a.b.c", ".", "::"), "a::b::c");
  // Matches are taken left to right without overlap: in aaa the first two a become b and the last
  // a stays.
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({}, ", "), "");
  std::string out;
  // The rejected code point appends nothing, so out holds only the second one's four bytes.
  EXPECT_FALSE(appendUtf8(out, 0xD800));
  EXPECT_TRUE(appendUtf8(out, 0x1F600));
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

// Only exactly one takes the singular; zero and negative counts read as plural.
TEST(Text, CountedTakesTheSingularForOne) {
  // counted writes the number, a space and the form; countedWord writes the form alone.
  EXPECT_EQ(counted(1, "Stelle", "Stellen"), "1 Stelle");
  EXPECT_EQ(counted(0, "Stelle", "Stellen"), "0 Stellen");
  EXPECT_EQ(counted(2, "Datei", "Dateien"), "2 Dateien");
  EXPECT_EQ(counted(-1, "Stelle", "Stellen"), "-1 Stellen");
  EXPECT_EQ(counted(12345, "Zeile", "Zeilen"), "12345 Zeilen");
  EXPECT_EQ(countedWord(1, "Stelle offen", "Stellen offen"), "Stelle offen");
  EXPECT_EQ(countedWord(0, "Stelle offen", "Stellen offen"), "Stellen offen");
}

}  // namespace
}  // namespace tovrane::text
