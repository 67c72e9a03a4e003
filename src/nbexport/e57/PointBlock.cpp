/*
 * Keeps the list of a point set's fields in one place, `forEachField`, which pairs each field with
 * the vector that holds its values. Sizing a block, listing its columns and building the prototype
 * are three walks over that list, so a column and its field have the same position. Records are
 * packed by that position, so a different order in one of them would put values under the wrong
 * field.
 */
#include <nbexport/e57/PointBlock.h>

namespace Varnholt::Stratavox::E57 {
namespace {

/// Calls `visit(field, member of PointBlock)` for each field that the point set has, in the order of its records.
template <typename Visitor>
void forEachField(const Data3D& header, Visitor visit)
{
    const auto integer = [](std::string_view name, Limits limits) {
        return Field{name, Field::Type::Integer, limits.minimum, limits.maximum};
    };

    if (header.fields.cartesian) {
        visit(Field{"cartesianX"}, &PointBlock::cartesianX);
        visit(Field{"cartesianY"}, &PointBlock::cartesianY);
        visit(Field{"cartesianZ"}, &PointBlock::cartesianZ);
    }
    if (header.fields.spherical) {
        visit(Field{"sphericalRange"}, &PointBlock::sphericalRange);
        visit(Field{"sphericalAzimuth"}, &PointBlock::sphericalAzimuth);
        visit(Field{"sphericalElevation"}, &PointBlock::sphericalElevation);
    }
    if (header.fields.intensity)
        visit(integer("intensity", header.intensityLimits), &PointBlock::intensity);
    if (header.fields.color) {
        visit(integer("colorRed", header.colorLimits), &PointBlock::colorRed);
        visit(integer("colorGreen", header.colorLimits), &PointBlock::colorGreen);
        visit(integer("colorBlue", header.colorLimits), &PointBlock::colorBlue);
    }
    if (header.grid) {
        // Indices count from 0: 500 rows give the limits 0 to 499.
        visit(integer("rowIndex", {0, header.grid->rows - 1}), &PointBlock::rowIndex);
        visit(integer("columnIndex", {0, header.grid->columns - 1}), &PointBlock::columnIndex);
    }
    if (header.fields.normals) {
        visit(Field{"nor:normalX", Field::Type::Single}, &PointBlock::normalX);
        visit(Field{"nor:normalY", Field::Type::Single}, &PointBlock::normalY);
        visit(Field{"nor:normalZ", Field::Type::Single}, &PointBlock::normalZ);
    }
}

} // namespace

PointBlock::PointBlock(const Data3D& header, std::size_t capacity)
{
    // `values` is a pointer to member whose type differs between fields, a vector of doubles for
    // one and of 16-bit integers for another, hence the generic lambda.
    forEachField(header, [&](const Field&, auto values) { (this->*values).resize(capacity); });
}

std::vector<Column> PointBlock::columns(const Data3D& header) const
{
    std::vector<Column> columns;
    // The span covers the whole vector, however much of it is filled; the number of points to take
    // goes to `RecordSection::write` separately. Fields that the block was not made for would give
    // empty columns.
    forEachField(header, [&](const Field&, auto values) { columns.emplace_back(std::span(this->*values)); });
    return columns;
}

std::vector<Field> prototypeOf(const Data3D& header)
{
    std::vector<Field> prototype;
    forEachField(header, [&](const Field& field, auto) { prototype.push_back(field); });
    return prototype;
}

} // namespace Varnholt::Stratavox::E57
