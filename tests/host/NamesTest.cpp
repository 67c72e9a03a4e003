/*
 * Runs the host as a separate program on file names holding a byte that is not valid UTF-8, and
 * checks its exit code, its printed output and the files on disk. The fixture first has the host
 * sample a project into a fresh temporary folder, so each test starts from site.nbp and its
 * support folder. Paths are built, passed and compared as raw bytes throughout. Files under the
 * name's text form serve as decoys, which change if the host ever goes through text.
 */
#include <support/Shell.h>
#include <support/TempFolder.h>

#include <nbexport/foundation/files/NativePath.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using testing::HasSubstr;

/// A name as an old share holds it, in Latin-1, which is no UTF-8; and the name that text shows for it.
const std::string kLatin1 = "Geb\xE4ude";
// The three bytes are U+FFFD, the replacement character, in UTF-8, standing where kLatin1 has the
// single byte E4. The hex escape ends by itself before "ude", since u is no hex digit.
const std::string kShown = "Geb\xEF\xBF\xBDude";

/// Names in the system's bytes, which need not be UTF-8: the host takes them from its arguments as they are, and
/// prints what it wrote as they are, so that a program reading its output finds the very file.
class HostWithNamesThatAreNoUtf8 : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without its project.
    void SetUp() override { ASSERT_EQ(run({"sample", m_native, "--points", "2001"}).exitCode, 0); }

    static ProgramResult run(std::vector<std::string> arguments)
    {
        // The program's path must come first; the list was taken by value, so the caller's own,
        // such as a case's arguments, stays unchanged.
        arguments.insert(arguments.begin(), NBEXPORT_HOST);
        return runProgram(arguments);
    }

    std::string path(const std::string& name) const { return m_native + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    // A file that cannot be opened reads as empty, so comparing with expected contents also fails
    // when the file is missing.
    std::string read(const std::string& name) const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(path(name)).rdbuf();
        return bytes.str();
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the host is run.
        std::ofstream(path(name)) << bytes;
    }
    static std::vector<std::string> linesOf(const std::string& output)
    {
        std::vector<std::string> lines;
        std::istringstream stream(output);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    // Must stay declared before m_native, whose initializer reads its path.
    TempFolder folder;

private:
    std::string m_native = Filesystem::toNative(folder.path()).native();
};

TEST_F(HostWithNamesThatAreNoUtf8, AnExportWritesTheNameAskedForAndNamesIt)
{
    for (const std::string extension : {".pts", ".e57", ".nbs"}) {
        // A file that the name would become as text.
        write(kShown + extension, "earlier");
        const ProgramResult result = run({"export", path("site.nbp"), path(kLatin1 + extension)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output, path(kLatin1 + extension) + ": 2001 points\n");
        EXPECT_TRUE(exists(kLatin1 + extension)) << extension;
        // Compared inside EXPECT_TRUE, so a failure prints the extension and not the file's bytes.
        EXPECT_TRUE(read(kShown + extension) == "earlier") << extension;
    }
}

TEST_F(HostWithNamesThatAreNoUtf8, AProjectInSuchAFolderLoadsAndWhatIsWrittenThereIsNamed)
{
    std::filesystem::create_directory(path(kLatin1));
    // The project file and its support folder move together, so they remain side by side.
    for (const std::string name : {"site.nbp", "site Support"})
        std::filesystem::rename(path(name), path(kLatin1 + "/" + name));
    const std::string project = path(kLatin1 + "/site.nbp");

    ProgramResult result = run({"export", project, path(kLatin1 + "/a.pts")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, path(kLatin1 + "/a.pts") + ": 2001 points\n");

    // Found in the folder's listing, and named as the system knows them.
    for (const std::string command : {"regions", "panoramas"}) {
        result = run({command, project, path(kLatin1 + "/" + command)});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> lines = linesOf(result.output);
        if (command == "panoramas")
            lines.pop_back(); // the sum, about the folder
        EXPECT_THAT(lines, testing::SizeIs(command == "regions" ? 3 : 2)) << result.output;
        for (const std::string& line : lines) {
            // A line reads "path: details"; what precedes the first ": " is the path, still in raw
            // bytes, so it can be looked up on disk as it stands.
            const std::string written = line.substr(0, line.find(": "));
            EXPECT_THAT(written, testing::StartsWith(path(kLatin1 + "/" + command + "/")));
            EXPECT_TRUE(std::filesystem::is_regular_file(written)) << line;
        }
    }
}

TEST_F(HostWithNamesThatAreNoUtf8, AFileThatWouldRecordSuchANameIsRefusedBeforeAnyWork)
{
    // A real scan under such a name, as input for the last case.
    write(kLatin1 + ".nbs", read("site Support/scan1.nbs"));
    const std::string kFolder = ": the name of a folder above it is no UTF-8 and cannot be recorded in the ";
    const std::string kName = ": its name is no UTF-8 and cannot be recorded in the ";
    // Messages show the name as text, hence kShown here, whereas successful output keeps the raw
    // bytes. Only the ending is given, because the temporary folder's path comes before it. For
    // example, a bad "Geb?ude.nbp" is blamed on its name, but "Geb?ude/a.nbp" on the folder above
    // it.
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"export", path("site.nbp"), path(kLatin1 + ".nbp")}, kShown + ".nbp" + kName + "project file\n"},
        {{"export", path("site.nbp"), path(kLatin1 + "/a.nbp")}, kShown + "/a.nbp" + kFolder + "project file\n"},
        {{"regions", path("site.nbp"), path(kLatin1), "--format", "nbp"}, kFolder + "project file\n"},
        {{"sample", path(kLatin1)}, kShown + "/site.nbp" + kFolder + "project file\n"},
        {{"export", "--merge", path("site.nbp"), path(kLatin1 + ".e57")}, kShown + ".e57" + kName + "E57 file\n"},
        {{"export", path(kLatin1 + ".nbs"), path("a.e57")}, kShown + ".nbs" + kName + "E57 file\n"},
    };
    // Taken once, after the scan was written, so anything a refused run adds to the folder shows
    // up as a difference.
    const std::vector<std::wstring> before = folder.entries();
    for (const auto& [arguments, message] : cases) {
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(result.output, testing::EndsWith(message));
        EXPECT_EQ(folder.entries(), before) << result.output;
    }
}

TEST_F(HostWithNamesThatAreNoUtf8, ASweepOfLeftoversRemovesThoseOfItsOwnFolderOnly)
{
    const std::vector<std::string> leftovers{"inter7_01.temp05", kLatin1 + ".temp09"};
    // Both folders get the same files, so a sweep that took the folder's name through text would
    // empty the wrong one. Writing them also creates the folder the export goes to.
    for (const std::string& place : {kLatin1, kShown}) {
        for (const std::string& name : leftovers)
            write(place + "/temp/" + name, "left over");
        write(place + "/temp/" + kLatin1 + ".txt", "the user's");
    }

    const ProgramResult result = run({"export", path("site.nbp"), path(kLatin1 + "/a.nbs")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, path(kLatin1 + "/a.nbs") + ": 2001 points\n");
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(exists(kLatin1 + "/temp/" + name)) << name;
        EXPECT_TRUE(read(kShown + "/temp/" + name) == "left over") << name;
    }
    // Lying in the swept folder is not enough to be removed: this file shares the odd name but
    // lacks the ".temp09" ending of the leftover.
    EXPECT_TRUE(read(kLatin1 + "/temp/" + kLatin1 + ".txt") == "the user's");
    EXPECT_FALSE(exists(kShown + "/a.nbs"));
}

} // namespace
} // namespace Varnholt::Stratavox
