/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 in both directions. A full round
 * trip shows that no two bytes share a character, and a table of known pairs pins the actual
 * mapping, which a round trip alone would not. The last tests cover characters without a byte and
 * appending to existing content.
 */
#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

namespace {

using platform::AnsiToUtf16;
using platform::Utf16ToAnsi;

TEST(AnsiCodec, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::u16string text = AnsiToUtf16(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(Utf16ToAnsi(text), all);
}

struct CharacterRow {
    unsigned char byte;
    char16_t character;
};

// The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable character and map to the control
// character of the same value, which keeps the round trip lossless.
const CharacterRow kKnownCharacters[] = {
    {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'},
    {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'},
    {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}, {0x99, u'\u2122'},
};

class AnsiCodecKnownCharacter : public ::testing::TestWithParam<CharacterRow> {};

TEST_P(AnsiCodecKnownCharacter, MapsBothWays) {
    const std::string byte(1, static_cast<char>(GetParam().byte));
    EXPECT_EQ(AnsiToUtf16(byte), std::u16string(1, GetParam().character));
    EXPECT_EQ(Utf16ToAnsi(std::u16string(1, GetParam().character)), byte);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AnsiCodecKnownCharacter, ::testing::ValuesIn(kKnownCharacters),
                         [](const ::testing::TestParamInfo<CharacterRow>& param) {
                             // The name uses the decimal value, so 0x80 becomes Byte128; listing a
                             // byte twice would give duplicate test names.
                             return "Byte" + std::to_string(int{param.param.byte});
                         });

TEST(AnsiCodec, CharacterOutsideCodePageBecomesOneQuestionMark) {
    // Cyrillic, CJK, an emoji as a surrogate pair, and a lone surrogate.
    const std::u16string text = u"a\u0416b\u4E2D\U0001F600c\xD800";
    // The surrogate pair counts as one character: the two marks after b stand for the CJK
    // character and the emoji.
    EXPECT_EQ(Utf16ToAnsi(text), "a?b??c?");
}

} // namespace

namespace {

// The save converts a field's text straight onto the content built so far.
TEST(AnsiCodec, AppendAddsTheSameBytesAfterWhatIsThere) {
    const std::u16string text = u"\u20ACx\U0001F600\u0142\xE9\xD800";
    std::string out = "before|~|";
    platform::AppendAsAnsi(text, out);
    EXPECT_EQ(out, "before|~|\x80x??\xE9?");
    // The prefix "before|~|" is nine bytes long, so the appended part starts at offset 9.
    EXPECT_EQ(out.substr(9), platform::Utf16ToAnsi(text));
}

} // namespace
