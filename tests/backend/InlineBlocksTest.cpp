#include <gtest/gtest.h>

#include <string>

#include "core/backend/InlineBlocks.hpp"
#include "core/backend/Writer.hpp"

namespace tovrane {
namespace {

// Builds the same lines twice: once with each block held and referred to by
// its token, once with the block's text written into the line, as a writer
// took nested text before blocks were held.
class Twin {
 public:
  explicit Twin(bool holding) : holding_(holding) {}
  // The text that stands for block in a line.
  std::string block(Writer block, bool quoted = false) {
    if (!holding_) return blocks.text(block, quoted);
    InlineBlocks::Summary summary = blocks.summarize(block);
    return blocks.hold(std::move(block), std::move(summary), quoted);
  }
  InlineBlocks blocks;

 private:
  bool holding_;
};

Writer lines(int level, std::initializer_list<std::string> texts) {
  Writer writer;
  writer.level = level;
  for (const std::string& text : texts) writer.line(text);
  return writer;
}

// Whatever blocks hold, the text put together is the one that writing the
// blocks' texts into the lines gave: blocks in blocks, lines of their own
// and inside other text, empty lines, indentation at and beyond maxIndent,
// and quoted blocks (each line a comment) with blocks inside.
TEST(InlineBlocks, AHeldBlockReadsAsItsTextWrittenIntoTheLine) {
  const std::string deep(Writer::maxIndent + 6, ' ');
  const auto build = [&](Twin& twin) {
    const std::string inner = twin.block(lines(1, {"swiftPrint(1)", "", deep + "x", "return@c12"}));
    Writer lambda = lines(0, {"c1@{ x ->"});
    lambda.level = 1;
    lambda.line("val y = " + inner + ".z");
    lambda.level = 30;
    lambda.line(inner);
    lambda.level = 0;
    lambda.line("}");
    const std::string outer = twin.block(lambda);
    Writer quoted = lines(1, {"fun <(a: Int): Boolean {", "g(" + outer + ")", "}"});
    const std::string comment = twin.block(quoted, true);
    Writer file = lines(2, {"a(" + outer + ", " + outer + ")", comment, "b"});
    file.level = 35;
    file.line("deep " + outer);
    return std::pair{std::move(file), std::move(twin.blocks)};
  };
  Twin holding(true);
  Twin plain(false);
  auto [heldFile, heldBlocks] = build(holding);
  auto [plainFile, plainBlocks] = build(plain);
  const std::string expected = plainFile.take("head\n");
  EXPECT_EQ(heldBlocks.take(heldFile, "head\n"), expected);
  EXPECT_NE(expected.find("\n        //     g(c1@{ x ->\n        //         val y =     swiftPrint(1)\n"),
            std::string::npos)
      << expected;
}

// What the closure writer asks of a body: how many lines it comes to and
// whether a label is mentioned, blocks in it included.
TEST(InlineBlocks, ASummaryCountsTheLinesAndWordsOfTheBlocksInIt) {
  InlineBlocks blocks;
  const Writer inner = lines(1, {"if (x) {", "return@c12 1", "}"});
  const std::string token = blocks.hold(inner, blocks.summarize(inner));
  const Writer one = lines(1, {"val s = \"@c3x\""});
  const std::string single = blocks.hold(one, blocks.summarize(one));
  const InlineBlocks::Summary summary = blocks.summarize(lines(1, {"a(" + token + ")", single + " @Composable"}));
  EXPECT_EQ(summary.lines, 4u);
  for (const char* word : {"c1", "c12", "c3", "c3x", "Composable", "Comp"}) EXPECT_TRUE(summary.mentions(word)) << word;
  for (const char* word : {"c2", "c123", "c4", "omposable"}) EXPECT_FALSE(summary.mentions(word)) << word;
}

// Bytes that look like a token but refer to no block held before are text:
// no block refers to itself or to one held after it.
TEST(InlineBlocks, OnlyTokensOfBlocksHeldBeforeAreBlocks) {
  InlineBlocks blocks;
  const std::string looksLikeNext = "\xFF" "1\xFE";
  const Writer first = lines(0, {"one " + looksLikeNext, "two"});
  const std::string token = blocks.hold(first, blocks.summarize(first));
  EXPECT_EQ(token, "\xFF" "0\xFE");
  const Writer file = lines(0, {token, "\xFF" "9\xFE \xFF" "x\xFE \xFF"});
  EXPECT_EQ(blocks.take(file, ""), "one " + looksLikeNext + "\ntwo\n\xFF" "9\xFE \xFF" "x\xFE \xFF\n");
}

}  // namespace
}  // namespace tovrane
