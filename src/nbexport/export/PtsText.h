#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// How the numbers of a PTS file are spelled. Nothing here depends on the locale.
namespace Varnholt::Stratavox::Export::PtsText {

/// The first line: the point count (blank for none), padded to a fixed width so that it can be filled in last.
std::string header(std::uint64_t pointCount);

/// The decimals that keep a micrometre, and never fewer than 3, for a unit of which `unitScale` make a metre.
int decimalsForUnitScale(double unitScale);

/// The most bytes that `writeNumber` touches.
std::size_t numberRoom(int decimals);

/// Writes exactly what printf's "%.*f" writes, less trailing zeros and a trailing point, and returns the end.
/// `decimals` is at least 1.
char* writeNumber(char* out, double value, int decimals);

} // namespace Varnholt::Stratavox::Export::PtsText
