/*
 * Checks which edits of a text field RefuseEdit turns down and for what reason. Each table row
 * holds the text before and after an edit with the kind of refusal expected, and one parameterised
 * body judges them all. Separate tests look at the character that a refusal carries, and at
 * EndsInSeparatorStart, which looks at the end of a single text instead of comparing two.
 */
#include "store/field_rules.h"

#include <gtest/gtest.h>

namespace {

using store::Refusal;
using store::RefuseEdit;
using Kind = Refusal::Kind;

struct RuleCase {
    const char* name;
    std::u16string before;
    std::u16string after;
    // Empty means that the edit must be let through.
    std::optional<Kind> refused;
};

// GoogleTest finds this by the argument's namespace and prints the row's name when a case fails,
// so it has to stay beside RuleCase.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FieldRule, JudgesWhatAnEditAdds) {
    const RuleCase& c = GetParam();
    const auto refusal = RefuseEdit(c.before, c.after);
    // Stops the test on a mismatch, so c.refused is dereferenced below only when it holds a kind.
    ASSERT_EQ(refusal.has_value(), c.refused.has_value());
    if (refusal) {
        EXPECT_EQ(refusal->kind, *c.refused);
    }
}

// A separator counts as added however it arises. Deleting the x of |~x| types nothing but leaves
// |~|, and |~|~| holds two separators that share the middle bar, which a search that skips past
// each match would count as one.
INSTANTIATE_TEST_SUITE_P(
    Edits, FieldRule,
    ::testing::Values(RuleCase{"Unchanged", u"a\nb", u"a\nb", std::nullopt},
                      RuleCase{"WesternEuropean", u"", u"é€Ÿ\u0081\u009D ~|", std::nullopt},
                      RuleCase{"Polish", u"", u"ł", Kind::Character},
                      RuleCase{"C1NotInTheCodePage", u"", u"\u0080", Kind::Character},
                      RuleCase{"SurrogatePair", u"x", u"x\U0001F600", Kind::Character},
                      RuleCase{"LoneSurrogate", u"", u"\xD83D", Kind::Character},
                      RuleCase{"Cr", u"a", u"a\r", Kind::LineBreak},
                      RuleCase{"Lf", u"a", u"a\n", Kind::LineBreak},
                      RuleCase{"LoadedLfStays", u"a\nb", u"a\nbc", std::nullopt},
                      RuleCase{"LoadedLfDeleted", u"a\nb", u"ab", std::nullopt},
                      // A count lets these through: each replaces what it adds.
                      RuleCase{"CrOverALoadedLf", u"a\nb", u"a\rb", Kind::LineBreak},
                      RuleCase{"CrLfOverTwoLoadedLfs", u"\n\n", u"\r\n", Kind::LineBreak},
                      RuleCase{"LoadedLfMoved", u"a\nb", u"ab\n", Kind::LineBreak},
                      RuleCase{"CharacterOverOneSetFromCode", u"ł", u"ś", Kind::Character},
                      RuleCase{"CtrlZOverALoadedLf", u"a\n", u"a\x1A", Kind::EndOfFileMark},
                      RuleCase{"TypedBesideASetCharacter", u"ł", u"łx", std::nullopt},
                      RuleCase{"CtrlZ", u"", u"\x1A", Kind::EndOfFileMark},
                      RuleCase{"Separator", u"p@ss", u"p@ss|~|word", Kind::Separator},
                      RuleCase{"SeparatorByDeletion", u"|~x|", u"|~|", Kind::Separator},
                      RuleCase{"SeparatorsOverlap", u"|~|", u"|~|~|", Kind::Separator},
                      RuleCase{"AlmostSeparator", u"", u"|~ |~ ~|", std::nullopt},
                      // The character is named before anything else is.
                      RuleCase{"CharacterFirst", u"", u"|~|\r\x1Ał", Kind::Character}),
    [](const ::testing::TestParamInfo<RuleCase>& row) { return std::string(row.param.name); });

// The tip names the first character the code page cannot hold, a pair of
// UTF-16 units as one.
TEST(FieldRule, GivesTheFirstCharacterItCannotHold) {
    EXPECT_EQ(RefuseEdit(u"", u"ałź")->character, U'ł');
    EXPECT_EQ(RefuseEdit(u"", u"\U0001F600ł")->character, U'\U0001F600');
}

// The pair shares its high half with the one it replaces: judged whole.
TEST(FieldRule, NamesAWholeCharacterThatReplacesItsNeighbour) {
    // U+1F600 is D83D DE00 and U+1F601 is D83D DE01, so a comparison unit by unit would see only
    // the low half change and name DE01, which is no character.
    const auto refusal = RefuseEdit(u"x\U0001F600", u"x\U0001F601");
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->character, U'\U0001F601');
}

// Followed by a separator, p@ss|~ becomes p@ss|~|~|, where the first |~| starts two characters too
// early. A single bar does no such harm: in p@ss||~| the first |~| is still the real one.
TEST(FieldRuleTip, TextRunningIntoTheSeparator) {
    EXPECT_TRUE(store::EndsInSeparatorStart("p@ss|~"));
    EXPECT_TRUE(store::EndsInSeparatorStart("|~"));
    EXPECT_FALSE(store::EndsInSeparatorStart("p@ss|"));
    EXPECT_FALSE(store::EndsInSeparatorStart("~|x"));
    EXPECT_FALSE(store::EndsInSeparatorStart("~"));
}

} // namespace
