// The note of a rewrite in place: its digest, its text and what it takes
// for whole.
#include "platform/rewrite_note.h"
#include "platform/sha256.h"
#include "row_names.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A message and its SHA-256 digest in lower-case hex; the name becomes part of the test's name.
struct DigestRow {
    const char* name;
    std::string bytes;
    const char* hex;
};

// FIPS 180-4's examples, and lengths about the block's end, where the
// padding takes a second block.
const DigestRow kDigests[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"a_million_a", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"fifty_five_bytes", std::string(55, 'x'),
     "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
    {"sixty_four_bytes", std::string(64, 'x'),
     "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
};

class Sha256Digest : public ::testing::TestWithParam<DigestRow> {};

TEST_P(Sha256Digest, MatchesTheStandard) {
    EXPECT_EQ(platform::Sha256Hex(GetParam().bytes), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Rows, Sha256Digest, ::testing::ValuesIn(kDigests), RowName<DigestRow>);

// Cuts 200 bytes where the buffering of 64-byte blocks matters: 3 bytes start a block, 61 fill it
// exactly, and the last 136 make two whole blocks with 8 bytes over for the end.
TEST(Sha256, FedInPiecesGivesTheSameDigest) {
    const std::string bytes(200, 'q');
    platform::Sha256 hash;
    hash.Add(bytes.substr(0, 3));
    hash.Add(bytes.substr(3, 61));
    hash.Add(bytes.substr(64));
    const auto digest = hash.Finish();
    // Finish gives raw bytes, so the 32 of them are viewed as characters for Hex before the two
    // digests can be compared as text.
    EXPECT_EQ(platform::Hex(std::string(reinterpret_cast<const char*>(digest.data()), 32)),
              platform::Sha256Hex(bytes));
}

// Shared by the tests below. The name holds a line break, which a note made of lines has to carry
// through writing and reading. Both contents are 14 bytes long, so the length alone cannot tell
// old from new.
const platform::RewriteNote kNote = platform::MakeRewriteNote(
    "/home/me/odd\nname/Password.Txt", "0123456789abcdef", "the old secret", "the new secret");

TEST(RewriteNote, ReadsBackWhatItWrites) {
    platform::RewriteNote read;
    ASSERT_TRUE(platform::ParseRewriteNote(platform::FormatRewriteNote(kNote), &read));
    EXPECT_EQ(read.fullName, kNote.fullName);
    EXPECT_EQ(read.salt, kNote.salt);
    // "the new secret" has 14 characters.
    EXPECT_EQ(read.newLength, 14u);
    EXPECT_EQ(read.newDigest, kNote.newDigest);
    EXPECT_EQ(read.oldDigest, kNote.oldDigest);
}

TEST(RewriteNote, HoldsNoTextOfTheFile) {
    const std::string text = platform::FormatRewriteNote(kNote);
    // The word is in both contents and not in the name, so one search covers the old text and the
    // new.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // Salted: the same content under another salt gives another digest.
    const platform::RewriteNote other = platform::MakeRewriteNote(
        kNote.fullName, "fedcba9876543210", "the old secret", "the new secret");
    // Name and contents are the same as in kNote; the salt is the only difference, so it must
    // enter the digest.
    EXPECT_NE(other.newDigest, kNote.newDigest);
}

// A file's content and whether kNote should take it for whole.
struct MatchRow {
    const char* name;
    std::string content;
    bool whole;
};

// Each torn row fails in its own way against the 14 bytes of either content: "the new secretet"
// has 16, "the new secre" has 13, and "the new secreT" has the right 14, so that only the digest
// gives it away.
const MatchRow kMatches[] = {
    {"new_content", "the new secret", true},
    {"old_content", "the old secret", true},
    {"new_then_old_bytes", "the new secretet", false},
    {"new_cut_short", "the new secre", false},
    {"same_length_other_bytes", "the new secreT", false},
    {"empty", "", false},
};

class RewriteNoteMatch : public ::testing::TestWithParam<MatchRow> {};

TEST_P(RewriteNoteMatch, TakesOnlyAWholeFileOldOrNew) {
    EXPECT_EQ(platform::RewriteNoteMatches(kNote, GetParam().content), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Rows, RewriteNoteMatch, ::testing::ValuesIn(kMatches), RowName<MatchRow>);

// A text that must not parse, either cut from a good note or written out in full.
struct BrokenRow {
    const char* name;
    size_t keep; // the note's first bytes; 0 for `text`
    std::string text;
};

// The written-out texts show the order of the lines: first line, salt, old length and digest, new
// length and digest, name. length_not_a_number has them all, with "x" where the old length
// belongs, while cut_before_the_name stops after the digests.
const BrokenRow kBroken[] = {
    {"nothing", 0, ""},
    {"cut_in_the_digests", 60, ""},
    {"cut_before_the_name", 0,
     "Quillet rewrite in place 1\nsalt 00\nold 1 " + std::string(64, 'a') + "\nnew 1 " +
         std::string(64, 'a') + "\n"},
    {"length_not_a_number", 0,
     "Quillet rewrite in place 1\nsalt 00\nold x " + std::string(64, 'a') + "\nnew 1 " +
         std::string(64, 'a') + "\nname /a"},
    {"another_first_line", 0, "Quillet rewrite in place 2\n"},
};

class RewriteNoteBroken : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(RewriteNoteBroken, IsNoNote) {
    const BrokenRow& row = GetParam();
    // A row with keep 60 tests the first 60 bytes of kNote's own text, so it follows the format if
    // that changes; the rows with 0 are fixed strings and have to be kept in step by hand.
    const std::string text =
        row.keep != 0 ? platform::FormatRewriteNote(kNote).substr(0, row.keep) : row.text;
    platform::RewriteNote read;
    EXPECT_FALSE(platform::ParseRewriteNote(text, &read));
}

INSTANTIATE_TEST_SUITE_P(Rows, RewriteNoteBroken, ::testing::ValuesIn(kBroken), RowName<BrokenRow>);

} // namespace
