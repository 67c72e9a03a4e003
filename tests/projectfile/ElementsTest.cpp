/*
 * Tests the typed elements of the project file format through their descriptions in ElementType.
 * Two helpers walk these descriptions to fill a tree with distinct values and to compare two
 * trees, so the round trip covers every element without naming them one by one. The other tests
 * fix the details: how attributes are converted and written, when an element counts as default,
 * which child a typed getter gives, and what happens to elements in unexpected places.
 */
#include <nbexport/projectfile/elements/CommentElements.h>
#include <nbexport/projectfile/elements/ElementType.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>
#include <support/ProjectXml.h>

#include <gmock/gmock.h>

#include <array>
#include <set>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Gives each attribute a value that no default and no other attribute has.
void fillAttributes(CnbpElement& element, int& serial)
{
    for (const ElementType::Attribute& attribute : element.elementType().attributes()) {
        // An attribute holds a pointer to a member, in a variant over the possible value types.
        // The visit picks the branch for that type at compile time.
        std::visit(
            [&](auto member) {
                auto& value = element.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                // Texts contain characters that XML must escape and one outside ASCII. A bool has
                // just one value besides its default. Numbers get a third added, which tests the
                // precision of doubles and is cut off for integers. An attribute with a word list
                // holds an index into it, and 2 has to name a word there to survive the writing.
                if constexpr (std::is_same_v<Value, std::wstring>)
                    value = L"<\u00E9 \"&\"> " + std::to_wstring(++serial);
                else if constexpr (std::is_same_v<Value, bool>)
                    value = !value;
                else if (attribute.words.empty())
                    value = static_cast<Value>(++serial + 1 / 3.0);
                else
                    value = 2;
            },
            attribute.member);
    }
}

/// Puts a child in every slot, but descends into each type only once.
void fillTree(CnbpElement& element, std::set<const ElementType*>& seen, int& serial)
{
    // Comes before the check below, so a repeated element still gets values of its own and merely
    // stays without children.
    fillAttributes(element, serial);
    // Ends the recursion, also for types that can contain themselves.
    if (!seen.insert(&element.elementType()).second)
        return;
    for (const ElementType::Slot& slot : element.elementType().slots())
        fillTree(*element.addElement(slot.childType()), seen, serial);
}

void expectSameTypedTree(const CnbpElement& read, const CnbpElement& written)
{
    // Descriptions are compared by address, as each type has a single one. A failed ASSERT leaves
    // this call only, and the comparison goes on with the next sibling.
    ASSERT_EQ(&read.elementType(), &written.elementType()) << written.name();
    // Attributes that went into typed members must not also remain in the list of loose ones.
    EXPECT_EQ(read.attributeCount(), 0) << written.name();
    for (const ElementType::Attribute& attribute : written.elementType().attributes())
        std::visit([&](auto member) { EXPECT_EQ(read.*member, written.*member) << written.name(); }, attribute.member);
    // Has to hold before the loop, which uses the written count to index the children that were
    // read.
    ASSERT_EQ(read.childCount(), written.childCount()) << written.name();
    for (int i = 0; i < written.childCount(); ++i)
        expectSameTypedTree(dynamic_cast<CnbpElement&>(*read.childAt(i)),
                            dynamic_cast<CnbpElement&>(*written.childAt(i)));
}

// The totals pin the vocabulary, so adding or removing an element or attribute means changing them
// here. Equal numbers of types and tags show that no tag is used twice.
TEST(Elements, AddUpToTheFormatsVocabulary)
{
    std::set<std::wstring_view> tags;
    std::array<int, 5> byKind{};
    int enumerations = 0;
    for (const ElementType* type : ElementType::all()) {
        tags.insert(type->tag());
        // Attributes with a word list are counted apart. The others go by their index in the
        // variant, which gives the order int, unsigned, double, bool, text.
        for (const ElementType::Attribute& attribute : type->attributes())
            ++(attribute.words.empty() ? byKind.at(attribute.member.index()) : enumerations);
    }

    EXPECT_EQ(ElementType::all().size(), 394U);
    EXPECT_EQ(tags.size(), 394U);
    EXPECT_THAT(byKind, ElementsAre(325, 3, 362, 13, 125)) << "int, unsigned, double, bool, text";
    EXPECT_EQ(enumerations, 12);
}

TEST(Elements, ADocumentWithEveryElementSurvivesWritingAndParsing)
{
    CnbpVarnholt root;
    std::set<const ElementType*> seen;
    int serial = 2000;
    fillTree(root, seen, serial);
    EXPECT_EQ(ElementType::all().size() - seen.size(), 9U) << "only comments and loose transforms have no parent";
    // Types that no slot leads to are hung directly under the root, which accepts them although it
    // has no slot for them. Filling one may reach others, so seen is checked again for each type.
    for (const ElementType* type : ElementType::all()) {
        if (!seen.contains(type))
            fillTree(*root.addElement(*type), seen, serial);
    }
    const std::string xml = toXml(root);

    const auto document = parseProjectXml(xml);

    expectSameTypedTree(*document->getVarnholt(), root);
    // Writing the parsed document must give the same text again. EXPECT_TRUE keeps the long text
    // out of a failure message.
    EXPECT_TRUE(toXml(*document->getRoot()) == xml);
}

// Text that is not a number reads as 0, and 300.9 is cut to 300 for an integer. An unsigned -1
// wraps to 4294967295. T leaves out coordinates equal to 0, including -0.0, and R leaves out xx at
// 1 but writes yy at 0. Unknown attributes follow the typed ones unchanged, and X is unknown
// because names are case-sensitive.
TEST(Elements, ConvertAndWriteTheirAttributesInTheirOwnOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<Project/>", R"(<Project ver="1.0.0" app="Varnholt Pelra" path="" cache=""/>)"},
        {"<ShotInfo HasRGB='true' HasIntensity='7' type='unstructured' scaleAdjustment='FREE'/>",
         R"(<ShotInfo id="" HasRGB="0" path="" relativePath="" scaleAdjustment="FREE"/>)"},
        {"<LaserRegInfo status='?' level='FINE_ALIGNED'/>", R"(<LaserRegInfo isReg="0" level="FINE_ALIGNED"/>)"},
        {"<RegMergeInfo/>", R"(<RegMergeInfo ltId="" rtId="" mergeType="MERGE_TYPE_SCAN"/>)"},
        {"<T z='nan' y='abc' x='-0.0'/>", R"(<T z="nan"/>)"},
        {"<R xx='1' yy='0' xy='0.5'/>", R"(<R xy="0.5" yy="0"/>)"},
        {"<tform t='-1'/>", R"(<tform t="4294967295"/>)"},
        {"<tform t='4294967295'/>", R"(<tform t="4294967295"/>)"},
        {"<color_010 t='.5' r='300.9'/>", R"(<color_010 r="300" g="0" b="0" solid="0" t="0.5"/>)"},
        {"<Position q='?' X='3' y='1.5e2'/>", R"(<Position x="0" y="150" z="0" q="?" X="3"/>)"},
    };
    for (const auto& [read, written] : cases)
        EXPECT_THAT(toXml(*parseProjectXml(read)->getRoot()), HasSubstr(written));

    CnbpNoiseFilter filter;
    // One past this level there is no word left, and the attribute is then written empty.
    filter.setLevel(CnbpNoiseFilter::parseLevel(L"AGGRESSIVE") + 1);
    EXPECT_THAT(toXml(filter), HasSubstr(R"(level="")"));
}

// A slot's first child counts, so a second T with x = 1 changes nothing, nor does an Eye where
// none belongs. NaN differs from 0 and so is not default. Eye and Up are not default even when
// empty, which is why a Camera with an empty Up is not default either.
TEST(Elements, AreDefaultByTheirValuesAndTheirTypedChildren)
{
    const std::pair<const char*, bool> cases[] = {
        {"<tform><T x='-0.0'/><R/><S/></tform>", true},
        {"<tform t='1'/>", false},
        {"<tform><S y='2'/></tform>", false},
        {"<tform><T/><T x='1'/><Eye/></tform>", true},
        {"<T x='nan'/>", false},
        {"<Eye/>", false},
        {"<Camera/>", true},
        {"<Camera><Up/></Camera>", false},
        {"<ClipManager><MultiSpatialFilter/></ClipManager>", true},
        {"<ClipManager><MultiSpatialFilter><OperationFlag/></MultiSpatialFilter></ClipManager>", false},
        {"<LocalScanAnnotation ScanId='a'/>", false},
    };
    for (const auto& [xml, isDefault] : cases)
        EXPECT_EQ(parseProjectXml(xml)->getRoot()->isDefault(), isDefault) << xml;
}

TEST(Elements, SlotsKeepTheFirstChildAndListsKeepAll)
{
    CnbpAlPick pick;
    const CnbpVisible* visible = pick.addVisible();
    const CnbpPosition* first = pick.addPosition();
    // The second element is added to the tree, but the getter keeps giving the first.
    EXPECT_NE(pick.addVisible(), visible);
    const CnbpPosition* second = pick.addPosition();

    EXPECT_EQ(pick.getVisible(), visible);
    EXPECT_EQ(pick.getPositionCount(), 2);
    EXPECT_EQ(pick.getPositionAt(0), first);
    EXPECT_EQ(pick.getPositionAt(1), second);
    EXPECT_EQ(pick.getPositionAt(2), nullptr);
    EXPECT_EQ(pick.childCount(), 4);
}

TEST(Elements, TheFirstChildDecidesAChoice)
{
    CnbpImpFilter filter;
    // 7 stands for a filter without a selection.
    EXPECT_EQ(filter.getSelectionKind(), 7);
    filter.addOctreeSelection();
    filter.addRectangleSelection();
    EXPECT_EQ(filter.getSelectionKind(), 6);
    // The rectangle is in the tree as the second child, yet its getter gives null because the
    // octree came first.
    EXPECT_EQ(filter.getRectangleSelection(), nullptr);
    EXPECT_EQ(filter.childCount(), 2);

    CnbpGeometryVolumeFilter clipFilter;
    clipFilter.addElement(CnbpSphereSelection::kType);
    EXPECT_EQ(clipFilter.getSelectionKind(), 5);
    // Here the kind goes from 5 to 4 although the octree was added behind the sphere, so the rule
    // shown for CnbpImpFilter does not carry over to this type.
    clipFilter.addOctreeSelection();
    EXPECT_EQ(clipFilter.getSelectionKind(), 4);
}

TEST(Elements, UnknownAndMisplacedOnesStayInTheTree)
{
    const auto document = parseProjectXml(R"(
        <Varnholt future="1">
          <Future a="b"><Nodes/></Future>
          <Layer Name="misplaced"/>
          <Comment User="someone"/>
          <Varnholt/>
        </Varnholt>)");

    const CnbpVarnholt& root = *document->getVarnholt();
    ASSERT_EQ(root.childCount(), 4);
    EXPECT_EQ(root.attributeAt(0)->name(), L"future");
    EXPECT_EQ(root.childAt(0)->attributeAt(0)->value(), L"b");
    // An element gets its type from its tag, even below an unknown parent. The root's getter looks
    // at direct children and so does not find this one.
    EXPECT_NE(dynamic_cast<CnbpVoxelTreeNodes*>(root.childAt(0)->childAt(0)), nullptr);
    EXPECT_EQ(root.getVoxelTreeNodes(), nullptr);
    EXPECT_EQ(dynamic_cast<CnbpLayer&>(*root.childAt(1)).getName(), L"misplaced");
    EXPECT_EQ(dynamic_cast<CnbpComment&>(*root.childAt(2)).getUser(), L"someone");
    // The document already has a root, and a second one is refused with null.
    EXPECT_EQ(document->createRoot(), nullptr);

    EXPECT_EQ(parseProjectXml("<Other><Varnholt/></Other>")->getVarnholt(), nullptr);
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
