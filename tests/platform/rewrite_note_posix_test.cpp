// What a start makes of the note that a rewrite in place left: a whole
// file loads and the note goes; a torn one is refused, and so is the file
// when the note cannot be trusted.
#include "plain_user_posix.h"
#include "platform/io_error.h"
#include "platform/rewrite_note.h"
#include "platform/text_file.h"
#include "row_names.h"
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The two contents differ in length on purpose: kOld is 47 bytes and kNew 33, so a rewrite that
// stopped before the cut leaves kNew followed by the last 14 bytes of kOld. A kNew longer than
// kOld would make the substr in the table below throw.
const std::string kOld = "FALSE\r\nold|~|me|~|hunter2, the longer one|~|;\r\n";
const std::string kNew = "FALSE\r\nnew|~|me|~|swordfish|~|;\r\n";

// Loads "target" in the working directory and turns the outcome into a number: 0 when opening,
// reading a line and closing all pass, otherwise the code of the IoError. Another kind of
// exception is not caught and fails the test.
int LoadCode() {
    try {
        platform::TextFileReader reader;
        reader.OpenExisting("target");
        reader.ReadLine();
        reader.Close();
    } catch (const platform::IoError& e) {
        return e.Code();
    }
    return 0;
}

// The note's name is made from the file's absolute path, so this must be called once the test's
// own folder is the working directory.
std::string NotePath(const std::string& folder, const std::string& file) {
    return folder + "/" + platform::RewriteNoteName(fs::current_path().string() + "/" + file);
}

// One state of the file and its note before a load, with the load's expected outcome.
struct NoteRow {
    const char* name;
    std::string fileHolds;
    // Puts the note (or what stands for it) at `path` in `folder`.
    std::function<void(const std::string& folder, const std::string& path)> place;
    // What LoadCode must give. A code other than 0 also makes the test go on to a second load and
    // a save.
    int code;
    // Whether something is still at the note's path after the first load. It does not follow from
    // the code: another file's note stays although the load passes.
    bool noteStays;
};

// Sets the mode outright, whatever the umask left, so that a row fails for its own reason and not
// for the note's permissions.
void WriteNote(const std::string& path, const std::string& text) {
    WriteFileBytes(path, text);
    chmod(path.c_str(), 0600);
}

// The note tells of a change from kOld to kNew, whatever the target really holds; only the name
// varies.
std::string NoteFor(const std::string& fullName) {
    return platform::FormatRewriteNote(platform::MakeRewriteNote(fullName, "salt", kOld, kNew));
}

// Reads the working directory when called. The rows therefore call it inside their lambdas: at the
// time the table is built, the test's folder does not exist yet.
std::string OurNote() {
    return NoteFor(fs::current_path().string() + "/target");
}

// In new_cut_short the file has 20 of the 33 new bytes, which is neither content whole, so the
// load is refused. another_files_note has the same 20 bytes but loads, since the name inside the
// note is not the target's.
const NoteRow kNotes[] = {
    {"new_content_whole", kNew, [](auto&, auto& path) { WriteNote(path, OurNote()); }, 0, false},
    {"old_content_whole", kOld, [](auto&, auto& path) { WriteNote(path, OurNote()); }, 0, false},
    {"new_then_old_bytes", kNew + kOld.substr(kNew.size()),
     [](auto&, auto& path) { WriteNote(path, OurNote()); }, platform::kTornFileCode, true},
    {"new_cut_short", kNew.substr(0, 20), [](auto&, auto& path) { WriteNote(path, OurNote()); },
     platform::kTornFileCode, true},
    // A name whose note name is the same: not this file's note.
    {"another_files_note", kNew.substr(0, 20),
     [](auto&, auto& path) { WriteNote(path, NoteFor("/elsewhere/Password.Txt")); }, 0, true},
    {"broken_note", kNew, [](auto&, auto& path) { WriteNote(path, OurNote().substr(0, 50)); },
     platform::kTornFileCode, true},
    // Neither a planted link nor a huge file is read.
    {"note_is_a_link", kNew,
     [](auto& folder, auto& path) {
         // The link leads to a note that would be good in itself, so the link alone is the cause
         // of the refusal.
         WriteNote(folder + "/elsewhere", OurNote());
         fs::create_symlink(folder + "/elsewhere", path);
     },
     platform::kTornFileCode, true},
    {"note_too_large", kNew,
     [](auto&, auto& path) { WriteNote(path, OurNote() + std::string(20000, ' ')); },
     platform::kTornFileCode, true},
    {"folder_open_to_others", kNew,
     [](auto& folder, auto& path) {
         // Again a good note; only the folder's mode differs from the other rows.
         WriteNote(path, OurNote());
         chmod(folder.c_str(), 0777);
     },
     platform::kTornFileCode, true},
};

class StartWithANote : public ::testing::TestWithParam<NoteRow> {};

TEST_P(StartWithANote, LoadsOnlyAWholeFile) {
    const NoteRow& row = GetParam();
    char name[] = "/tmp/quillet-state.XXXXXX";
    const std::string state = mkdtemp(name);
    // Copied into a string before setenv, which may overwrite or move what getenv points to.
    const std::string previous = std::getenv("XDG_STATE_HOME");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    {
        // The inner block ends the working folder before the state folder is removed and the
        // variable put back.
        TempWorkDir dir;
        WriteFileBytes("target", row.fileHolds);
        const std::string folder = state + "/quillet";
        fs::create_directory(folder);
        // Private to the owner, so that the row that opens the folder to others is the only one to
        // differ in this.
        chmod(folder.c_str(), 0700);
        const std::string path = NotePath(folder, "target");
        row.place(folder, path);
        EXPECT_EQ(LoadCode(), row.code);
        EXPECT_EQ(ReadFileBytes("target"), row.fileHolds) << "a load changes nothing";
        // symlink_status looks at the entry itself, so a planted link counts as present wherever
        // it leads.
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), row.noteStays);
        if (row.code != 0) {
            EXPECT_EQ(LoadCode(), row.code) << "reported again until a save";
            platform::ReplaceTextFile("target", kNew);
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "a whole save ends the note";
            EXPECT_EQ(LoadCode(), 0);
        }
    }
    setenv("XDG_STATE_HOME", previous.c_str(), 1);
    fs::remove_all(state);
}

INSTANTIATE_TEST_SUITE_P(Rows, StartWithANote, ::testing::ValuesIn(kNotes), RowName<NoteRow>);

// A state folder that cannot be searched holds no note of ours: the load
// goes on.
TEST(StartWithANote, AStateFolderThatCannotBeSearchedHoldsNone) {
    char name[] = "/tmp/quillet-state.XXXXXX";
    const std::string state = mkdtemp(name);
    // mkdtemp makes the folder with mode 0700. The plain user must get through it, so that the
    // refusal comes from the folder inside, which has mode 0.
    chmod(state.c_str(), 0755);
    fs::create_directory(state + "/quillet");
    chmod((state + "/quillet").c_str(), 0);
    {
        TempWorkDir dir;
        WriteFileBytes("target", kNew);
        chmod("target", 0644);
        // Root would search the folder despite its mode, so the load has to run as a plain user.
        EXPECT_EQ(AsPlainUser([&] {
                      setenv("XDG_STATE_HOME", state.c_str(), 1);
                      return LoadCode();
                  }),
                  0);
    }
    fs::remove_all(state);
}

// Where no state folder can be had, no note can be there to find.
TEST(StartWithANote, WithoutAHomeTheLoadFindsNoNote) {
    const std::string previous = std::getenv("XDG_STATE_HOME");
    // The XDG rules have a relative path ignored, which leaves HOME to decide.
    setenv("XDG_STATE_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    const std::string previousHome = home != nullptr ? home : "";
    {
        TempWorkDir dir;
        // This home does not exist and lies inside the listed folder, so a state folder made there
        // would show up in the listing.
        setenv("HOME", (dir.Path() + "/home").c_str(), 1);
        WriteFileBytes("target", kNew);
        EXPECT_EQ(LoadCode(), 0);
        EXPECT_EQ(dir.Listing(), "target") << "a load makes no state folder";
    }
    setenv("HOME", previousHome.c_str(), 1);
    setenv("XDG_STATE_HOME", previous.c_str(), 1);
}

} // namespace
