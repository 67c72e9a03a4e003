/*
 * Tests the zlib, PNG and JPEG routines on real streams and files. Images are written from a pixel
 * buffer or a callback into a temporary folder and then read back; their sizes are passed as rows
 * first, then columns. Failures are provoked with cut data, missing folders, a full disk and a
 * limited address space. Inflating reports them by throwing a C string, whereas the image
 * functions return false and can hand out an errno, which stays 0 when the system is not to blame.
 */
#include <nbexport/codec/Inflate.h>
#include <nbexport/codec/Jpeg.h>
#include <nbexport/codec/Png.h>

#include <support/AddressSpaceLimit.h>
#include <support/FullDisk.h>
#include <support/Images.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <fstream>
#include <functional>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using Bytes = std::vector<std::uint8_t>;

Bytes deflated(const Bytes& plain)
{
    // compressBound gives the worst case; compress then overwrites size with the real length, to
    // which the stream is cut.
    uLongf size = compressBound(plain.size());
    Bytes stream(size);
    compress(stream.data(), &size, plain.data(), plain.size());
    stream.resize(size);
    return stream;
}

// Writes a pixel's own coordinates into its colour, so a swapped row and column shows up when the
// image is read back. Values wrap at 256.
void position(std::uint64_t column, std::uint64_t row, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
              std::uint8_t& alpha)
{
    red = static_cast<std::uint8_t>(column);
    green = static_cast<std::uint8_t>(row);
    blue = 7;
    alpha = 200;
}

TEST(Inflate, LeavesTheRestOfTheTargetAndThrowsForAStreamThatDoesNotEndInIt)
{
    const Bytes stream = deflated({1, 2, 3});
    Bytes target(5, 9);
    EXPECT_EQ(inflateBuffer(stream.data(), stream.size(), target.data(), 5), 3U);
    EXPECT_EQ(target, (Bytes{1, 2, 3, 9, 9}));

    testing::internal::CaptureStderr();
    // A stream that lacks its last byte and a target that is too small both end in zlib's buffer
    // error, -5, and both are printed to stderr before the throw.
    EXPECT_THROW(inflateBuffer(stream.data(), stream.size() - 1, target.data(), 5), const char*);
    EXPECT_THROW(inflateBuffer(stream.data(), stream.size(), target.data(), 2), const char*);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZLIB error: -5\nZLIB error: -5\n");
}

/// The leak checker does not see the allocator that zlib is given, so this watches the address space instead.
TEST(Inflate, ReleasesItsStreamWhenItThrows)
{
    const auto mappedPages = [] {
        long pages = 0;
        // The first number in statm is the total size of the address space in pages.
        std::ifstream("/proc/self/statm") >> pages;
        return pages;
    };
    const Bytes stream = deflated({1, 2, 3});
    Bytes target(2);
    const auto fail = [&](int times) {
        for (int i = 0; i < times; ++i)
            EXPECT_THROW(inflateBuffer(stream.data(), stream.size(), target.data(), target.size()), const char*);
    };
    testing::internal::CaptureStderr();
    // One failure up front lets one-time allocations happen before the first measurement.
    fail(1);
    const long before = mappedPages();
    fail(2000); // Each stream holds ten pages.
    const long after = mappedPages();
    testing::internal::GetCapturedStderr();
    // Leaking every stream would add about 2000 * 10 = 20,000 pages, so 5000 leaves room for noise
    // and still catches a leak.
    EXPECT_LT(after - before, 5000);
}

TEST(Png, HoldsEachPixelAsGiven)
{
    const TempFolder folder;
    ASSERT_TRUE(writePngFile(folder / L"a.png", 2, 3, position));
    const Image image = readPng(folder / L"a.png");
    EXPECT_EQ(image.width, 3U);
    EXPECT_EQ(image.at(2, 1), NBVector4ub(2, 1, 7, 200));
}

TEST(Jpeg, DecodesIntoRowsThatAreLargeEnoughAndRefusesAllElse)
{
    const TempFolder folder;
    Bytes pixels;
    for (int i = 0; i < 9 * 4; ++i)
        pixels.insert(pixels.end(), {200, 100, 50});
    ASSERT_TRUE(writeJpegFile(folder / L"a.jpg", pixels.data(), 4, 9));
    const std::string text = folder.read(L"a.jpg");
    const Bytes jpeg(text.begin(), text.end());
    const auto length = static_cast<std::uint32_t>(jpeg.size());

    // The image needs 4 rows of 9 * 3 = 27 bytes. One more row and three more bytes per row show
    // that the decoder leaves the surplus untouched.
    RgbRows rows(5, Bytes(30, 1));
    ASSERT_TRUE(decodeJpeg(jpeg.data(), rows, length));
    // Bytes 24 to 26 are the last pixel of the last row. JPEG is lossy, hence the tolerance of 2.
    EXPECT_NEAR(rows[3][24], 200, 2);
    EXPECT_NEAR(rows[3][26], 50, 2);
    EXPECT_EQ(rows[3][27], 1);
    EXPECT_EQ(rows[4][0], 1);
    EXPECT_FALSE(decodeJpeg(jpeg.data(), rows, length - 4));
    EXPECT_FALSE(decodeJpeg(pixels.data(), rows, 20));

    // One row too few, then a last row that is one byte short. The sizes must be checked before
    // any pixel is stored, because the rows have to come back unchanged.
    for (const RgbRows& tooSmall : {RgbRows(3, Bytes(27)), RgbRows{Bytes(27), Bytes(27), Bytes(27), Bytes(26)}}) {
        rows = tooSmall;
        EXPECT_FALSE(decodeJpeg(jpeg.data(), rows, length));
        EXPECT_EQ(rows, tooSmall);
    }
}

TEST(ImageFiles, StopBeforeTheRowAtWhichTheyAreAskedTo)
{
    const TempFolder folder;
    constexpr std::uint32_t kRows = 10;
    const Bytes row(4 * 3);
    std::uint32_t rowsAsked = 0;
    const auto png = [&](const std::function<bool()>& stop) {
        return writePngFile(
            folder / L"a.png", kRows, 4,
            [&](auto column, auto row, auto&... channels) {
                // The PNG writer asks for single pixels, so a row is counted at its first column.
                rowsAsked += column == 0 ? 1 : 0;
                position(column, row, channels...);
            },
            stop);
    };
    const auto jpeg = [&](const std::function<bool()>& stop) {
        const auto rowAt = [&](std::uint32_t) { return ++rowsAsked, row.data(); };
        return writeJpegFile(folder / L"a.jpg", rowAt, kRows, 4, stop);
    };
    // The two lambdas have different types; wrapping both in the same std::function type lets one
    // loop run them.
    for (const auto& write : {std::function(png), std::function(jpeg)}) {
        int looks = 0;
        rowsAsked = 0;
        // stop is asked once before each row. It answers false on looks 1, 2 and 3 and true on
        // look 4, so three rows have been fetched by then.
        EXPECT_FALSE(write([&] { return ++looks > 3; }));
        EXPECT_EQ(rowsAsked, 3U);
        rowsAsked = 0;
        EXPECT_TRUE(write([] { return false; }));
        EXPECT_EQ(rowsAsked, kRows);
    }
}

TEST(ImageFiles, EveryFailureIsFalse)
{
    const TempFolder folder;
    const Bytes pixel(3);
    EXPECT_FALSE(writeJpegFile(folder / L"a.jpg", pixel.data(), 0, 1));
    EXPECT_FALSE(writePngFile(folder / L"a.png", 1, 0, position));
    EXPECT_FALSE(writeJpegFile(folder / L"no/a.jpg", pixel.data(), 1, 1));
    EXPECT_FALSE(writePngFile(folder / L"no/a.png", 1, 1, position));
    // A refused write must not leave an empty or partial file behind.
    EXPECT_TRUE(folder.entries().empty());
    // The buffer holds a single pixel, so the width has to be refused before the row is read.
    EXPECT_FALSE(writeJpegFile(folder / L"a.jpg", pixel.data(), 1, kLargestJpegSide + 1));

    // Images this small reach the disk only with the final flush.
    const FullDisk disk(10);
    EXPECT_FALSE(writeJpegFile(folder / L"a.jpg", pixel.data(), 1, 1));
    EXPECT_FALSE(writePngFile(folder / L"a.png", 1, 1, position));
}

TEST(ImageFiles, AFailureOfTheSystemGivesItsErrno)
{
    const TempFolder folder;
    // Noise does not compress, so the large image meets the full disk while it is being encoded, the small one only
    // at the final flush.
    constexpr std::uint32_t kLargeSide = 256;
    Bytes noise(kLargeSide * kLargeSide * 3);
    std::uint32_t state = 1;
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>((state = state * 1'103'515'245U + 12'345U) >> 24U);
    using Write = std::function<bool(const std::wstring&, std::uint32_t side, int* error)>;
    const Write png = [&](const std::wstring& path, std::uint32_t side, int* error) {
        const auto pixelAt = [&](std::uint64_t column, std::uint64_t row, auto& red, auto& green, auto& blue,
                                 auto& alpha) {
            // With side 256, row 1 and column 2 the pixel starts at byte (256 + 2) * 3 = 774.
            const std::uint8_t* const pixel = &noise[(row * side + column) * 3];
            red = pixel[0], green = pixel[1], blue = pixel[2], alpha = 255;
        };
        return writePngFile(path, static_cast<int>(side), static_cast<int>(side), pixelAt, {}, error);
    };
    const Write jpeg = [&](const std::wstring& path, std::uint32_t side, int* error) {
        const auto rowAt = [&](std::uint32_t row) { return &noise[row * side * 3]; };
        return writeJpegFile(path, rowAt, side, side, {}, error);
    };
    for (const auto& [format, write] : {std::pair{"PNG", png}, {"JPEG", jpeg}}) {
        for (const std::uint32_t side : {1U, kLargeSide}) {
            SCOPED_TRACE(std::string(format) + " of side " + std::to_string(side));
            // Starts at a value that is neither success nor an errno, so a writer that never sets
            // it is noticed.
            int error = -1;
            EXPECT_FALSE(write(folder / L"no/image", side, &error));
            EXPECT_EQ(error, ENOENT);
            {
                // The limit ends with this block, since the same write has to succeed right after
                // it.
                const FullDisk disk(side == 1 ? 10 : 1000);
                EXPECT_FALSE(write(folder / L"image", side, &error));
            }
            EXPECT_EQ(error, EFBIG);
            ASSERT_TRUE(write(folder / L"image", side, &error));
            // Success must clear the EFBIG left by the call before.
            EXPECT_EQ(error, 0);
            EXPECT_FALSE(write(folder / L"image", 0, &error)) << "an empty image is no failure of the system";
            EXPECT_EQ(error, 0);
        }
    }
}

TEST(ImageFiles, MemoryThatRunsOutIsSaidSoAndNoDamage)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own address space does not bear a limit";
#endif
    const TempFolder folder;
    // Wide enough that the codecs' row buffers are mapped on their own, beyond the little room that is left.
    constexpr std::uint32_t kWidth = 60'000;
    constexpr std::uint32_t kHeight = 16;
    // 256 KiB, while a single row of 60,000 pixels already takes 180,000 bytes.
    constexpr std::uint64_t kRoom = 256 << 10U;
    const Bytes row(kWidth * 3, 90);
    const auto rowAt = [&](std::uint32_t) { return row.data(); };
    const std::wstring jpegPath = folder / L"a.jpg";
    ASSERT_TRUE(writeJpegFile(jpegPath, rowAt, kHeight, kWidth));
    const std::string jpeg = readFile(jpegPath);
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(jpeg.data());
    const auto length = static_cast<std::uint32_t>(jpeg.size());
    // Allocated before the limit applies, so that running out of memory happens inside the codec
    // and not in the test. For the same reason the results are kept in variables and checked after
    // the block.
    RgbRows rows(kHeight, Bytes(kWidth * 3));

    int jpegWrite = 0;
    int pngWrite = 0;
    int decode = 0;
    bool written = true;
    bool decoded = true;
    {
        const AddressSpaceLimit limit(kRoom);
        written = writeJpegFile(folder / L"b.jpg", rowAt, kHeight, kWidth, {}, &jpegWrite);
        // The call stands left of the || so that it runs even if the JPEG write succeeded.
        written = writePngFile(folder / L"b.png", kHeight, kWidth, position, {}, &pngWrite) || written;
        decoded = decodeJpeg(bytes, rows, length, &decode);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(jpegWrite, ENOMEM);
    EXPECT_EQ(pngWrite, ENOMEM);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(decode, ENOMEM);

    // A damaged image is no failure of the system.
    EXPECT_FALSE(decodeJpeg(bytes, rows, length / 2, &decode));
    EXPECT_EQ(decode, 0);
    // Starting four bytes in skips the marker that opens a JPEG, so the data is no longer
    // recognised.
    EXPECT_FALSE(readJpegSize(bytes + 4, length - 4, &decode));
    EXPECT_EQ(decode, 0);
}

} // namespace
} // namespace Varnholt::Stratavox
