#include <nbexport/project/NBProjectIO.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>

#include <nbexport/project/container/XmlNormalisation.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

std::string documentNamed(const std::string& name)
{
    return "<Varnholt Version=\"" + name + "\"/>";
}

class NBProjectIOTest : public testing::Test
{
protected:
    std::wstring backup(int number) const { return folder / (L"Site Support/Site.nbp.bk" + std::to_wstring(number)); }

    /// An archive whose document is well-formed but fails its checksum.
    static void writeWithFlippedByte(const std::wstring& path)
    {
        writeZip(path, {{"a.xml", documentNamed("flipped")}});
        std::string bytes = readFile(path);
        bytes[bytes.find("flipped")] = 'F';
        writeFile(path, bytes);
    }

    /// The name of the document that opening gives, or "failure".
    std::wstring opened() const
    {
        NBProjectIO container(project);
        return container.open() == NBCode::Success ? container.getDocument()->getVarnholt()->getVersion() : L"failure";
    }

    TempFolder folder;
    std::wstring project = folder / L"Site.nbp";
    LogCapture log;
};

TEST_F(NBProjectIOTest, OpensOnceAndRemovesItsTemporaryFolder)
{
    writeZip(folder / L"Site.NBP", {{"b.xml", documentNamed("second")}, {"a.XML", documentNamed("first")}});
    std::wstring temporary;
    {
        NBProjectIO container(folder / L"Site.NBP");
        ASSERT_EQ(container.open(), NBCode::Success);
        EXPECT_EQ(container.getDocument()->getVarnholt()->getVersion(), L"first");
        temporary = container.getTempFolder();
        ASSERT_EQ(container.open(), NBCode::Success);
        EXPECT_EQ(container.getTempFolder(), temporary);

        container.close();
        EXPECT_EQ(container.getDocument(), nullptr);
        EXPECT_FALSE(Filesystem::exists(temporary));
        ASSERT_EQ(container.open(), NBCode::Success);
        temporary = container.getTempFolder();
    }
    EXPECT_FALSE(Filesystem::exists(temporary));
    EXPECT_EQ(NBProjectIO(L"").open(), NBCode::WrongFileType);
    EXPECT_EQ(NBProjectIO(folder / L"Site.nbp.bak").open(), NBCode::WrongFileType);
}

TEST_F(NBProjectIOTest, WritesNoEntryOutsideItsFolder)
{
    const std::string outside = wideToUtf8(Filesystem::filename(folder.path())) + "/escaped";
    writeZip(project, {{"../" + outside, "x"},
                       {"..\\" + outside, "x"},
                       {wideToUtf8(folder / L"escaped"), "x"},
                       {"C:/escaped", "x"},
                       {std::string(2000, 'n'), "x"},
                       {"inner/", ""},
                       {"inner\\kept", "x"},
                       {"a.xml", documentNamed("good")}});
    NBProjectIO container(project);
    ASSERT_EQ(container.open(), NBCode::Success);
    EXPECT_THAT(folder.entries(), ElementsAre(L"Site.nbp"));
    EXPECT_EQ(readFile(container.getTempFolder() + L"/inner/kept"), "x");
    EXPECT_EQ(Filesystem::list(container.getTempFolder(), true).size(), 3U);
}

TEST_F(NBProjectIOTest, TheFirstBackupThatParsesReplacesADamagedFileWhichIsKept)
{
    writeWithFlippedByte(project);
    const std::string damaged = readFile(project);
    writeZip(backup(3), {{"a.xml", "<Varnholt><Nodes>"}});
    writeZip(backup(2), {{"z.xml", documentNamed("two")}});
    writeZip(backup(1), {{"a.xml", documentNamed("one")}});

    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(readFile(project), readFile(backup(2)));
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged"), damaged);
    EXPECT_TRUE(log.contains(L"restored from " + backup(2)));

    writeFile(project, "");
    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged"), damaged);
    EXPECT_EQ(folder.read(L"Site Support/Site.nbp.damaged2"), "");

    Filesystem::remove(project);
    EXPECT_EQ(opened(), L"two");
    EXPECT_EQ(readFile(project), readFile(backup(2)));
}

TEST_F(NBProjectIOTest, ADamagedFileWithoutASoundBackupStaysAsItIs)
{
    writeFile(project, "no archive");
    writeWithFlippedByte(backup(3));
    writeZip(backup(1), {{"a.xml", "<Other/>"}});
    const auto entries = folder.entries();

    EXPECT_EQ(opened(), L"failure");
    EXPECT_EQ(readFile(project), "no archive");
    EXPECT_EQ(folder.entries(), entries);
    EXPECT_TRUE(log.contains(project + L": the archive is damaged"));
}

TEST_F(NBProjectIOTest, ASoundArchiveIsNeverReplaced)
{
    writeZip(backup(3), {{"a.xml", documentNamed("old")}});
    const std::vector<ZipEntries> unusable{{},
                                           {{"notes.txt", "no document"}},
                                           {{"a.xml", "<Varnholt a='1' a='2'/>"}},
                                           {{"a.xml", documentNamed("new")}, {"a.xml/cannot be written", "x"}}};
    for (const ZipEntries& entries : unusable) {
        writeZip(project, entries);
        const std::string before = readFile(project);
        EXPECT_EQ(opened(), L"failure") << entries.size() << " entries";
        EXPECT_EQ(readFile(project), before);
    }

    writeZip(project, {{"a.xml", documentNamed("new")}, {"large", std::string(100'000, 'x')}});
    {
        const FullDisk roomForTheBackupOnly(10'000);
        EXPECT_EQ(opened(), L"failure");
    }
    EXPECT_EQ(opened(), L"new");
}

TEST(XmlNormalisationTest, AddsUpperCaseAttributesAtTwoPlacesAndDropsWhatIsNotKept)
{
    const TempFolder folder;
    const std::wstring path = folder.write(L"a.xml", R"(<?xml version="1.0"?><!DOCTYPE x SYSTEM "x"><!-- note -->
        <Varnholt><Color r="1"/><Nodes><A><Color R="9" r="0.1" b="text"/></A></Nodes>
        <ViewStates><V Title="a -- b"><Camera><Up z="-1"/></Camera><Eye x="1"/></V></ViewStates></Varnholt>)");
    ASSERT_TRUE(sanitizeXml(path));

    std::string text = readFile(path);
    std::erase(text, '\n');
    EXPECT_EQ(text, R"(<Varnholt><Color r="1" /><Nodes><A>)"
                    R"(<Color R="0.10000000000000000555" r="0.1" b="text" B="0.00000000000000000000" /></A></Nodes>)"
                    R"(<ViewStates><V Title="a ; b"><Camera><Up z="-1" Z="-1.00000000000000000000" /></Camera>)"
                    R"(<Eye x="1" /></V></ViewStates></Varnholt>)");

    EXPECT_FALSE(sanitizeXml(folder.write(L"a.xml", "<Varnholt><Nodes/><Limit")));
    EXPECT_THAT(readFile(path), HasSubstr("<Nodes />"));

    const LogCapture log;
    {
        const FullDisk disk(5);
        sanitizeXml(path);
    }
    EXPECT_TRUE(log.contains("a.xml: the temporary file cannot be written"));
}

} // namespace
} // namespace Varnholt::Stratavox::Project
