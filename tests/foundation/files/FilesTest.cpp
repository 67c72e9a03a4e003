/*
 * Checks the file layer against a real folder: paths and names, presence and listing, moves and
 * copies that refuse a taken name, reading, buffered writing, staged files and the making of
 * unique or safe names. Each test that touches the disk works in a temporary folder of its own and
 * often looks at the result with the standard library, so that an error in the layer cannot hide
 * itself. Failures are expected as false, empty or an errno value, not as exceptions. Some tests
 * switch on simulated conditions, such as refused renames or a full disk, which must not reach the
 * next test.
 */
#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/AtomicMoveTesting.h>
#include <nbexport/foundation/files/CopyUnlessTaken.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NBUniqueNamer.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/SafeFileName.h>
#include <nbexport/foundation/files/StagedFile.h>

#include <support/CommaLocale.h>
#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <stdexcept>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// A test program never leaves the "C" locale.
TEST(Files, NamesOutsideAsciiWorkInTheCLocale)
{
    const TempFolder folder;
    // The three characters take two, three and four bytes in UTF-8, so each longer form of the
    // encoding is covered.
    const std::wstring name = L"\u00FC\u6E2C\U0001F600";
    const std::wstring path = folder.write(name + L".NBS", "abc");
    EXPECT_TRUE(std::filesystem::exists(wideToUtf8(path)));
    EXPECT_EQ(Filesystem::basename(path), name);
    EXPECT_EQ(Filesystem::lowercaseExtension(path), L".nbs");
    EXPECT_THAT(Filesystem::listOrEmpty(folder.path()), ElementsAre(path));

    std::wstring found;
    // The stored folder does not exist here, so only the last part of the path can help. The
    // search passes over the missing folder "none" and finds the name in the second one.
    const std::wstring stored = Filesystem::nativePathFromWindowsPath(L"C:\\gone\\" + name + L".NBS");
    EXPECT_TRUE(Filesystem::findFirstExisting(found, stored, {folder / L"none", folder.path()}));
    EXPECT_EQ(found, path);
    EXPECT_TRUE(Filesystem::copyFile(path, folder / name));
    EXPECT_EQ(Filesystem::fileSize(folder / name), 3U);
}

/// A name that is no UTF-8, and one with U+FFFD in its place, which text would show alike, each name their own file.
TEST(Files, NamesThatAreNoUtf8NameTheirOwnFiles)
{
    const TempFolder folder;
    const std::string native = Filesystem::toNative(folder.path()).native();
    // Written with raw bytes, past the layer under test. Each file holds its own name, so reading
    // it tells which of the two was opened.
    for (const char* name : {"/Geb\xE4ude", "/Geb\xEF\xBF\xBDude"})
        std::ofstream(native + name) << name;

    // The lone byte E4 is not valid UTF-8. Its wide form must differ from U+FFFD and turn back
    // into the same byte, or the two names would lead to one file.
    const std::wstring latin1 = Filesystem::combine(folder.path(), bytesToWide("Geb\xE4ude"));
    const std::wstring replaced = folder / L"Geb\uFFFDude";
    EXPECT_THAT(Filesystem::listed(folder.path()), testing::Optional(ElementsAre(latin1, replaced)));
    EXPECT_EQ(Filesystem::toNative(latin1).native(), native + "/Geb\xE4ude");
    EXPECT_EQ(readFile(latin1), "/Geb\xE4ude");
    EXPECT_EQ(Filesystem::filename(Filesystem::replaceExtension(latin1, L".pts")), bytesToWide("Geb\xE4ude.pts"));
    // Had the two names been mixed up, this would delete the other file, which the next lines look
    // for.
    EXPECT_TRUE(Filesystem::remove(latin1));
    EXPECT_THAT(Filesystem::listOrEmpty(folder.path()), ElementsAre(replaced));
    EXPECT_EQ(readFile(replaced), "/Geb\xEF\xBF\xBDude");
}

TEST(Files, FailuresAreFalseOrEmpty)
{
    const TempFolder folder;
    const std::wstring file = folder.write(L"d/a", "a");
    // A file already has this name. The next call fails because the parent "x" is missing and is
    // not made along the way.
    EXPECT_FALSE(Filesystem::createDirectory(file));
    EXPECT_FALSE(Filesystem::createDirectory(folder / L"x/y"));
    // The target exists, and copying must not replace it; the last line of the test confirms that
    // it still holds "a".
    EXPECT_FALSE(Filesystem::copyFile(folder.write(L"b", "b"), file));
    EXPECT_FALSE(Filesystem::remove(folder / L"d"));
    EXPECT_FALSE(Filesystem::fileSize(folder / L"none"));
    EXPECT_FALSE(Filesystem::freeSpace(folder / L"none"));
    // Longer than a file name may be, so the system reports an error other than a missing file,
    // and the answer is still false.
    EXPECT_FALSE(Filesystem::exists(folder / std::wstring(5000, L'a')));
    EXPECT_TRUE(Filesystem::listOrEmpty(file).empty());
    EXPECT_EQ(readFile(file), "a");
}

TEST(Files, OnlyWhatTheSystemCallsMissingIsMissing)
{
    const TempFolder folder;
    const std::wstring file = folder.write(L"file", "x");
    const std::wstring loop = folder / L"loop";
    // The link points to itself, so following it ends in ELOOP.
    std::filesystem::create_symlink("loop", Filesystem::toNative(loop));
    struct Case
    {
        std::wstring path;
        Filesystem::Presence::State state;
        int error;
    };
    // ENOENT and ENOTDIR both prove that nothing is there, since a path below a plain file cannot
    // exist. ELOOP proves nothing either way, so the state is Unknown rather than Missing.
    const Case cases[] = {{file, Filesystem::Presence::State::Present, 0},
                          {folder / L"none", Filesystem::Presence::State::Missing, ENOENT},
                          {file + L"/inside", Filesystem::Presence::State::Missing, ENOTDIR},
                          {loop, Filesystem::Presence::State::Unknown, ELOOP}};
    for (const auto& [path, state, error] : cases) {
        const Filesystem::Presence found = Filesystem::presence(path);
        EXPECT_EQ(found.state, state) << wideToUtf8(path);
        EXPECT_EQ(found.error, error) << wideToUtf8(path);
        EXPECT_EQ(found.isFile, path == file);
        // Cleared so that the value checked below comes from this listing and not from an earlier
        // call.
        errno = 0;
        EXPECT_FALSE(Filesystem::listed(path)) << wideToUtf8(path);
        // A plain file is present with error 0, yet listing it fails with ENOTDIR; the other cases
        // fail with the same error in both calls.
        EXPECT_EQ(errno, path == file ? ENOTDIR : error) << wideToUtf8(path);
    }
    // The listing names the entries without following them, so the looping link appears too.
    EXPECT_THAT(Filesystem::listed(folder.path()), testing::Optional(ElementsAre(file, loop)));
}

TEST(Files, TemporaryFoldersAreUniquePrivateAndRemoved)
{
    std::wstring path;
    {
        const TemporaryFolder first(L"same");
        path = first.path();
        // The first folder still exists while the second is made from the same label, so the label
        // alone cannot be the name.
        EXPECT_NE(path, TemporaryFolder(L"same").path());
        EXPECT_EQ(std::filesystem::status(Filesystem::toNative(path)).permissions(), std::filesystem::perms::owner_all);
        // A nested file makes sure that the folder is removed with all its contents; removing an
        // empty folder would not show this.
        writeFile(Filesystem::combine(path, L"a/b"), "c");
    }
    EXPECT_FALSE(Filesystem::exists(path));
}

TEST(AtomicMove, NeverReplacesWhateverTheFileSystemLacks)
{
    const TempFolder folder;
    const std::wstring from = folder / L"from";
    const std::wstring to = folder / L"to";
    struct Case
    {
        const char* what;
        bool renameFlags;
        int linkError;
        Filesystem::AtomicMove::Outcome outcome;
    };
    // A link error of 0 lets second names work, and EPERM is what Linux gives where hard links are
    // not supported. Only the last row has neither way left, and there the move must give up
    // rather than risk replacing something.
    const Case cases[] = {
        {"by a rename that refuses a taken name", true, 0, Filesystem::AtomicMove::Outcome::Done},
        {"by a second name", false, 0, Filesystem::AtomicMove::Outcome::Done},
        {"by neither", false, EPERM, Filesystem::AtomicMove::Outcome::Unsupported},
    };
    for (const auto& [what, renameFlags, linkError, outcome] : cases) {
        Filesystem::Testing::refuseAtomicMoves(!renameFlags);
        Filesystem::Testing::refuseLinks(linkError);
        // The round before leaves "from", "to" and "link" behind, which would make the names taken
        // and spoil the checks of the entries.
        for (const std::wstring& entry : Filesystem::listOrEmpty(folder.path()))
            Filesystem::remove(entry);
        folder.write(L"from", "moved");
        EXPECT_EQ(Filesystem::moveUnlessTaken(from, to).outcome, outcome) << what;
        if (outcome == Filesystem::AtomicMove::Outcome::Done) {
            EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"to"}) << what;
            // Whatever is at the name stays: a file, or a link that leads nowhere.
            folder.write(L"from", "second");
            const Filesystem::AtomicMove taken = Filesystem::moveUnlessTaken(from, to);
            EXPECT_EQ(taken.error, EEXIST) << what;
            EXPECT_EQ(folder.read(L"to"), "moved") << what;
            std::filesystem::create_symlink("nowhere", Filesystem::toNative(folder / L"link"));
            EXPECT_EQ(Filesystem::moveUnlessTaken(from, folder / L"link").error, EEXIST) << what;
            EXPECT_TRUE(std::filesystem::is_symlink(Filesystem::toNative(folder / L"link"))) << what;
        } else {
            // A move that is not supported leaves the source where it was and no trace of a
            // target.
            EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"from"}) << what;
        }
    }
    // The switches outlast the test unless they are reset. The checks above are EXPECT and not
    // ASSERT, so a failed one does not return before this point.
    Filesystem::Testing::refuseAtomicMoves(false);
    Filesystem::Testing::refuseLinks(0);
}

TEST(CopyUnlessTaken, CopiesWithItsPermissionsAndReplacesNothing)
{
    const TempFolder folder;
    const std::wstring from = folder.write(L"from", "bytes");
    // With read permission only, the copy must end up unwritable even though its bytes have to be
    // written first.
    std::filesystem::permissions(Filesystem::toNative(from), std::filesystem::perms::owner_read);
    EXPECT_EQ(Filesystem::copyUnlessTaken(from, folder / L"copy"), 0);
    EXPECT_EQ(folder.read(L"copy"), "bytes");
    EXPECT_EQ(std::filesystem::status(Filesystem::toNative(folder / L"copy")).permissions(),
              std::filesystem::perms::owner_read);
    // The link leads nowhere, so a check that follows links would call the name free. It must
    // count as taken.
    std::filesystem::create_symlink("nowhere", Filesystem::toNative(folder / L"link"));
    EXPECT_EQ(Filesystem::copyUnlessTaken(from, folder / L"link"), EEXIST);
    EXPECT_EQ(Filesystem::copyUnlessTaken(from, folder / L"copy"), EEXIST);
    EXPECT_EQ(Filesystem::copyUnlessTaken(folder / L"none", folder / L"other"), ENOENT);
    EXPECT_EQ(Filesystem::copyUnlessTaken(folder.path(), folder / L"other"), EISDIR);
    // Neither of the two failed copies may leave an empty target behind.
    EXPECT_FALSE(Filesystem::exists(folder / L"other"));
}

TEST(MemoryMapFile, AMissingShortOrShrunkFileIsFalse)
{
    const TempFolder folder;
    EXPECT_FALSE(NBMemoryMapFile(folder / L"none").createFileHandleOnlyRead());
    EXPECT_FALSE(NBMemoryMapFile(folder.path()).createFileHandleOnlyRead());

    NBMemoryMapFile file(folder.write(L"a", "abcdef"));
    std::string bytes(3, ' ');
    // After a start at 2 and three bytes read, the position is 5 of 6. The next read asks for two
    // bytes where one is left, and so must fail rather than return less.
    ASSERT_TRUE(file.createFileHandleOnlyRead() && file.setFilePointer(2) && file.readFile(bytes.data(), 3));
    EXPECT_EQ(bytes, "cde");
    EXPECT_FALSE(file.readFile(bytes.data(), 2));
    // The file has 6 bytes, so 7 lies beyond its end.
    EXPECT_FALSE(file.setFilePointer(7));
    // The largest offset plus 2 wraps round to 1, so a check that adds before it compares would
    // let this read through.
    EXPECT_FALSE(file.readAt(~std::uint64_t{0}, bytes.data(), 2));
    // The file shrinks after it was opened, so a size remembered from then would still allow the
    // three bytes.
    std::filesystem::resize_file(Filesystem::toNative(file.getPath()), 1);
    EXPECT_FALSE(file.readAt(0, bytes.data(), 3));
}

TEST(BufferedStream, WritesADecimalPointInAnyLocaleAndReportsAFailedClose)
{
    const TempFolder folder;
    const CommaLocale locale;
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // it is read.
    IO::NBBufferedStream<std::ofstream>(folder / L"a") << 1.5;
    EXPECT_EQ(folder.read(L"a"), "1.5");

    const FullDisk disk(2);
    IO::NBBufferedStream<std::ofstream> stream(folder / L"b");
    stream << "abc";
    // So short a text can wait in the buffer, and then the failed write first shows on closing.
    // That is why the state is asked afterwards.
    stream.close();
    EXPECT_TRUE(stream.fail());
}

TEST(StagedFile, ReplacesItsTargetOnlyOnCommit)
{
    const TempFolder folder;
    const std::wstring target = folder.write(L"a", "old");
    // The round without a commit comes first, since it needs "old" in the target and must leave it
    // for the second round.
    for (const bool commit : {false, true}) {
        {
            StagedFile staged(target);
            writeFile(staged.path(), "new");
            // The short circuit keeps commit() from being called in the first round, where the
            // staged file is dropped at the end of the block.
            EXPECT_TRUE(!commit || staged.commit());
        }
        EXPECT_EQ(readFile(target), commit ? "new" : "old");
        EXPECT_THAT(folder.entries(), ElementsAre(L"a"));
    }
}

TEST(StagedFile, NamesWhatItWroteWhenItCannotRemoveIt)
{
    const TempFolder folder;
    const std::wstring target = folder / L"a";
    const LogCapture log;
    std::wstring written;
    {
        const StagedFile staged(target);
        // Kept because the message is written when the staged file goes out of scope, and its path
        // is needed after that.
        written = staged.path();
        // A folder cannot be unlinked, as when the system refuses.
        writeFile(Filesystem::combine(written, L"inside"), "x");
    }
    EXPECT_THAT(log.complaints(), ElementsAre(Filesystem::toNative(written).string() +
                                              ": cannot be removed, so it stays: Is a directory"));
}

TEST(FileNames, NamesThatDifferOnlyInCaseAreTaken)
{
    NBUniqueNamer namer;
    // The first spelling is free. The later ones differ from it only in case, so they get a
    // growing number but keep the spelling they were asked for.
    EXPECT_EQ(namer.add(L"T\u00FCr"), L"T\u00FCr");
    EXPECT_EQ(namer.add(L"T\u00DCR"), L"T\u00DCR (1)");
    EXPECT_EQ(namer.add(L"t\u00FCr"), L"t\u00FCr (2)");
    // A name and its upper case, and names that differ in more than simple case, each of which is free.
    const std::pair<std::wstring, std::wstring> sameNames[] = {{L"\u00FF", L"\u0178"},
                                                               {L"\u03C3\u03C2", L"\u03A3\u03A3"},
                                                               {L"\u0131", L"I"},
                                                               {L"\u01C6", L"\u01C5"},
                                                               {L"\u0434\u043E\u043C", L"\u0414\u041E\u041C"},
                                                               {L"\uFF41", L"\uFF21"},
                                                               {L"\U00010428", L"\U00010400"}};
    for (const auto& [name, same] : sameNames) {
        EXPECT_EQ(namer.add(name), name);
        EXPECT_EQ(namer.add(same), same + L" (1)");
    }
    // These pass although they look related: the sharp s does not become "SS" one character at a
    // time, and U+00C5 and U+212B are both upper case already and stay different.
    for (const std::wstring other : {L"Stra\u00DFe", L"STRASSE", L"\u00C5", L"\u212B", L"\u6E2C"})
        EXPECT_EQ(namer.add(other), other);
}

/// Names compare as they did when the namer made them upper case with the "C.UTF-8" locale.
TEST(FileNames, AreComparedInTheUpperCaseOfTheCUtf8Locale)
{
    std::locale locale;
    try {
        locale = std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this system has no C.UTF-8 locale";
    }
    const auto& characters = std::use_facet<std::ctype<wchar_t>>(locale);
    int differing = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const auto character = static_cast<wchar_t>(code);
        // Each mismatch is counted, but only the first ten are printed, so a broken table does not
        // flood the output. The check after the loop gives the total.
        if (NBUniqueNamer::upperCaseOf(character) != characters.toupper(character) && ++differing <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(code);
    }
    EXPECT_EQ(differing, 0);
}

TEST(FileNames, ASafeNameStaysInItsFolder)
{
    // Separators, colons and control characters become underscores one for one, as do names made
    // of dots, while a dot inside a name stays. "nul" is a device name on Windows even with an
    // extension, so it gets a prefix. 66 of the long name's characters are 198 bytes in UTF-8; one
    // more would make 201.
    const std::pair<std::wstring, std::wstring> cases[] = {{L"Hall 1.5", L"Hall 1.5"},
                                                           {L"../a", L"___a"},
                                                           {L"C:\\a\n", L"C__a_"},
                                                           {L".", L"_"},
                                                           {L"nul.x", L"_nul.x"},
                                                           {L"", L"fallback"},
                                                           {std::wstring(300, L'\u6E2C'), std::wstring(66, L'\u6E2C')}};
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(safeFileName(name, L"fallback"), safe);
}

} // namespace
} // namespace Varnholt::Stratavox
