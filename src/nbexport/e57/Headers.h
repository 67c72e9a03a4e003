#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

/// What an E57 file says about its point sets and images. Texts are UTF-8, lengths metres, angles radians.
namespace Varnholt::Stratavox::E57 {

/// From the frame of a point set or image to the file's: a rotation, then a translation.
struct Pose
{
    struct
    {
        double w = 1, x = 0, y = 0, z = 0;
    } rotation; ///< A unit quaternion.
    struct
    {
        double x = 0, y = 0, z = 0;
    } translation;
};

/// A moment by an ordinary clock, not an atomic one.
struct DateTime
{
    double gpsSeconds = 0;

    static DateTime at(std::chrono::system_clock::time_point time)
    {
        using namespace std::chrono;
        constexpr sys_days kGpsEpoch = year{1980} / January / 6;
        constexpr seconds kLeapSecondsSince{18};
        return {duration<double>(time - kGpsEpoch + kLeapSecondsSince).count()};
    }

    static DateTime now() { return at(std::chrono::system_clock::now()); }
};

struct Limits
{
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};

struct SphericalBounds
{
    double rangeMinimum = 0;
    double rangeMaximum = 0;
    double elevationMinimum = 0;
    double elevationMaximum = 0;
    double azimuthStart = 0;
    double azimuthEnd = 0;
};

struct Grid
{
    std::int64_t columns = 0;
    std::int64_t rows = 0;
};

/// The fields that every point of a set has.
struct PointFields
{
    bool cartesian = false;
    bool spherical = false;
    bool intensity = false;
    bool color = false;
    bool normals = false;
};

/// A point set.
struct Data3D
{
    std::string guid;
    std::string name;
    std::string description;
    std::string sensorVendor;
    Pose pose;
    DateTime acquisitionStart;
    DateTime acquisitionEnd;
    PointFields fields;
    Limits intensityLimits;
    Limits colorLimits;       ///< Of red, green and blue alike.
    std::optional<Grid> grid; ///< Gives every point a row and a column index.
    std::optional<SphericalBounds> sphericalBounds;
};

/// A spherical panorama.
struct Image2D
{
    std::string guid;
    std::string name;
    std::string associatedData3DGuid; ///< Empty when it belongs to no point set.
    DateTime acquisitionDateTime;
    Pose pose;
    std::int64_t imageWidth = 0;
    std::int64_t imageHeight = 0;
    double pixelWidth = 0;
    double pixelHeight = 0;
};

} // namespace Varnholt::Stratavox::E57
