/*
 * Turns the description of a file's contents into its XML section, with small functions for the
 * elements and `toXml` calling them from the root down. The text only points at the binary data by
 * offset and by length or count, so those sections must be written and their locations stored
 * before it is built. Children go into whichever element is open, so each function closes what it
 * opened before it returns, and the order of calls is the order and nesting of the output.
 */
#include <nbexport/e57/Contents.h>

#include <nbexport/e57/XmlBuilder.h>

#include <fmt/core.h>

namespace Varnholt::Stratavox::E57 {
namespace {

// The space that ends the first literal separates the two attributes once the literals are joined.
constexpr std::string_view kNamespaces = R"(xmlns="http://www.astm.org/COMMIT/E57/2010-e57-v1.0" )"
                                         R"(xmlns:nor="http://www.libe57.org/E57_EXT_surface_normals.txt")";

struct NamedFloat
{
    std::string_view name;
    double value;
};

void addFloats(XmlBuilder& xml, std::string_view name, std::initializer_list<NamedFloat> children)
{
    xml.beginStructure(name);
    for (const NamedFloat& child : children)
        xml.addFloat(child.name, child.value);
    xml.end();
}

// Each stem gives two elements: "row" with limits 0 and 99 becomes rowMinimum 0 and rowMaximum 99.
void addLimits(XmlBuilder& xml, std::string_view name, std::initializer_list<std::pair<std::string, Limits>> children)
{
    xml.beginStructure(name);
    for (const auto& [stem, limits] : children) {
        xml.addInteger(stem + "Minimum", limits.minimum);
        xml.addInteger(stem + "Maximum", limits.maximum);
    }
    xml.end();
}

void addPose(XmlBuilder& xml, const Pose& pose)
{
    const auto& [rotation, translation] = pose;
    xml.beginStructure("pose");
    addFloats(xml, "rotation", {{"w", rotation.w}, {"x", rotation.x}, {"y", rotation.y}, {"z", rotation.z}});
    addFloats(xml, "translation", {{"x", translation.x}, {"y", translation.y}, {"z", translation.z}});
    xml.end();
}

// The value is in GPS seconds, and is marked as not referenced to an atomic clock whatever its
// source.
void addDateTime(XmlBuilder& xml, std::string_view name, DateTime time)
{
    xml.beginStructure(name);
    xml.addFloat("dateTimeValue", time.gpsSeconds);
    xml.addInteger("isAtomicClockReferenced", 0);
    xml.end();
}

// Describes the field without a value. The limits of an integer also settle how it is packed: 0 to
// 1023 means 10 bits for each value, so they must be the ones the packer used.
void addField(XmlBuilder& xml, const Field& field)
{
    if (field.type == Field::Type::Integer)
        xml.addEmpty(field.name, "Integer", fmt::format(R"(minimum="{}" maximum="{}")", field.minimum, field.maximum));
    else
        xml.addEmpty(field.name, "Float", field.type == Field::Type::Single ? R"(precision="single")" : "");
}

void addRecords(XmlBuilder& xml, std::string_view name, const RecordsLocation& records)
{
    xml.begin(name, "CompressedVector",
              fmt::format(R"(fileOffset="{}" recordCount="{}")", records.physicalOffset, records.recordCount));
    xml.beginStructure("prototype");
    for (const Field& field : records.prototype)
        addField(xml, field);
    xml.end();
    // An empty list of codecs leaves the fields to E57's default, bit packing.
    xml.beginVector("codecs");
    xml.end();
    xml.end();
}

void addCartesianBounds(XmlBuilder& xml, std::array<Interval, 3> bounds)
{
    for (Interval& interval : bounds) {
        // An interval that has taken no value still runs from plus to minus infinity, and is
        // written as 0 to 0 instead. A single value of 5 gives 5 to 5 and is kept. `bounds` is a
        // copy, so the stored point set does not change.
        if (interval.minimum > interval.maximum)
            interval = {0, 0};
    }
    const auto& [x, y, z] = bounds;
    addFloats(xml, "cartesianBounds",
              {{"xMinimum", x.minimum},
               {"xMaximum", x.maximum},
               {"yMinimum", y.minimum},
               {"yMaximum", y.maximum},
               {"zMinimum", z.minimum},
               {"zMaximum", z.maximum}});
}

void addSphericalBounds(XmlBuilder& xml, const SphericalBounds& bounds)
{
    addFloats(xml, "sphericalBounds",
              {{"rangeMinimum", bounds.rangeMinimum},
               {"rangeMaximum", bounds.rangeMaximum},
               {"elevationMinimum", bounds.elevationMinimum},
               {"elevationMaximum", bounds.elevationMaximum},
               {"azimuthStart", bounds.azimuthStart},
               {"azimuthEnd", bounds.azimuthEnd}});
}

// Cartesian, spherical and index bounds are left out when the header has no such fields, bounds or
// grid, while the intensity and color limits are written regardless.
void addBoundsAndLimits(XmlBuilder& xml, const StoredPointSet& pointSet)
{
    const Data3D& header = pointSet.header;
    if (header.fields.cartesian)
        addCartesianBounds(xml, pointSet.cartesianBounds);
    if (header.sphericalBounds)
        addSphericalBounds(xml, *header.sphericalBounds);
    // Indices count from 0 and the maximum is inclusive, so 100 rows give 0 to 99.
    if (header.grid)
        addLimits(xml, "indexBounds", {{"row", {0, header.grid->rows - 1}}, {"column", {0, header.grid->columns - 1}}});
    addLimits(xml, "intensityLimits", {{"intensity", header.intensityLimits}});
    const Limits color = header.colorLimits;
    addLimits(xml, "colorLimits", {{"colorRed", color}, {"colorGreen", color}, {"colorBlue", color}});
}

// The groups are records in a section of their own, so they are described by `addRecords` just as
// the points are. `idElementName` names the field whose value tells the groups apart.
void addColumnGroups(XmlBuilder& xml, const RecordsLocation& groups)
{
    xml.beginStructure("pointGroupingSchemes");
    xml.beginStructure("groupingByLine");
    xml.addString("idElementName", "columnIndex");
    addRecords(xml, "groups", groups);
    xml.end();
    xml.end();
}

void addPointSet(XmlBuilder& xml, const StoredPointSet& pointSet)
{
    const Data3D& header = pointSet.header;
    xml.beginStructure("vectorChild");
    xml.addString("guid", header.guid);
    xml.addString("name", header.name);
    xml.addString("description", header.description);
    xml.addString("sensorVendor", header.sensorVendor);
    addPose(xml, header.pose);
    addDateTime(xml, "acquisitionStart", header.acquisitionStart);
    addDateTime(xml, "acquisitionEnd", header.acquisitionEnd);
    addBoundsAndLimits(xml, pointSet);
    if (pointSet.columnGroups)
        addColumnGroups(xml, *pointSet.columnGroups);
    addRecords(xml, "points", pointSet.points);
    xml.end();
}

// The link to a point set is left out when its guid is empty, rather than written as an empty
// string. The JPEG itself is cited by the place and length of its blob section.
void addImage(XmlBuilder& xml, const StoredImage& image)
{
    const Image2D& header = image.header;
    xml.beginStructure("vectorChild");
    xml.addString("guid", header.guid);
    xml.addString("name", header.name);
    if (!header.associatedData3DGuid.empty())
        xml.addString("associatedData3DGuid", header.associatedData3DGuid);
    addDateTime(xml, "acquisitionDateTime", header.acquisitionDateTime);
    addPose(xml, header.pose);
    xml.beginStructure("sphericalRepresentation");
    xml.addEmpty("jpegImage", "Blob",
                 fmt::format(R"(fileOffset="{}" length="{}")", image.jpeg.physicalOffset, image.jpeg.length));
    xml.addInteger("imageWidth", header.imageWidth);
    xml.addInteger("imageHeight", header.imageHeight);
    xml.addFloat("pixelWidth", header.pixelWidth);
    xml.addFloat("pixelHeight", header.pixelHeight);
    xml.end();
    xml.end();
}

} // namespace

// Both vectors are written even when they have no children. The last `end` closes the root, so the
// text is taken only after it.
std::string Contents::toXml() const
{
    XmlBuilder xml;
    xml.begin("e57Root", "Structure", kNamespaces);
    xml.addString("formatName", "ASTM E57 3D Imaging Data File");
    xml.addString("guid", guid);
    xml.addInteger("versionMajor", 1);
    xml.addInteger("versionMinor", 0);
    xml.beginVector("data3D");
    for (const StoredPointSet& pointSet : pointSets)
        addPointSet(xml, pointSet);
    xml.end();
    xml.beginVector("images2D");
    for (const StoredImage& image : images)
        addImage(xml, image);
    xml.end();
    xml.end();
    return xml.text();
}

} // namespace Varnholt::Stratavox::E57
