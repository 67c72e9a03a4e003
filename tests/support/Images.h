#pragma once

#include <support/TempFolder.h>

#include <nbexport/foundation/geometry/NBVector.h>

#include <cstdint>

/// Image files read back. What cannot be read throws.
namespace Varnholt::Stratavox::Testing {

struct Image
{
    const NBVector4ub& at(std::uint32_t column, std::uint32_t row) const { return rgba.at(row * width + column); }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<NBVector4ub> rgba;
};

/// Only an 8-bit RGBA file is accepted.
Image readPng(const std::wstring& path);
Image readJpeg(const std::wstring& path);

} // namespace Varnholt::Stratavox::Testing
