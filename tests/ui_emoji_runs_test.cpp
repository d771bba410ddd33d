#include <gtest/gtest.h>

#include <string>

#include "ui/emoji_runs.h"

namespace {

struct Case {
    const char16_t *text;
    const char *runs;  // one letter per UTF-16 unit: t ordinary, e emoji
};

std::string Pattern(const std::u16string &s) {
    std::string p;
    for (const TextRun &r : SplitEmojiRuns(s.data(), s.size())) p += std::string(r.end - r.begin, r.emoji ? 'e' : 't');
    return p;
}

TEST(UiEmojiRuns, SplitsCaptionsIntoOrdinaryAndEmojiRuns) {
    const Case cases[] = {
        {u"", ""},
        {u"Aucun", "ttttt"},
        {u"\U0001F916 Robot", "eetttttt"},           // "🤖 Robot"
        {u"\u2708 Flanger", "ttttttttt"},           // a symbol of the basic plane stays ordinary
        {u"\U0001F3DF\uFE0F Stade", "eeetttttt"},   // variation selector joins the emoji
        {u"a\U0001F468\u200D\U0001F469b", "teeeeet"},  // a joined sequence is one run
        {u"\U0001F916\U0001F916", "eeee"},
        {u"x\xD83Dy", "ttt"},                        // a lone surrogate is ordinary
        {u"\xDE00\U0001F916", "tee"},
    };
    for (const Case &c : cases) {
        const std::u16string s = c.text;
        EXPECT_EQ(Pattern(s), c.runs) << "case " << Pattern(s);
        EXPECT_EQ(HasAstralChars(s.data(), s.size()), std::string(c.runs).find('e') != std::string::npos);
    }
}

TEST(UiEmojiRuns, RunsCoverTheTextInOrder) {
    const std::u16string s = u"\U0001F3B6 Auto-tune \U0001F3B9!";
    const std::vector<TextRun> runs = SplitEmojiRuns(s.data(), s.size());
    ASSERT_EQ(runs.size(), 4u);
    size_t at = 0;
    for (size_t i = 0; i < runs.size(); i++) {
        EXPECT_EQ(runs[i].begin, at);
        EXPECT_LT(runs[i].begin, runs[i].end);
        EXPECT_EQ(runs[i].emoji, i % 2 == 0);  // maximal runs alternate
        at = runs[i].end;
    }
    EXPECT_EQ(at, s.size());
}

}  // namespace
