/*
 * Reprojects positions through a PROJ operation that is built once and shared by all calls.
 * Positions go from the global frame to world coordinates, through PROJ, and back to the global
 * frame. Bounds are reprojected by sending a lattice of points the same way and boxing the result.
 * A mutex guards the PROJ call, since the operation and its context are shared.
 */
#include <nbexport/engine/scan/NBSpatialReference.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <proj.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

using Context = std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)>;
using Object = std::unique_ptr<PJ, decltype(&proj_destroy)>;

Context createContext()
{
    Context context(proj_context_create(), proj_context_destroy);
    // PROJ would print to the host's standard error.
    proj_log_func(context.get(), nullptr, [](void*, int, const char* message) {
        NBLog::getLogFile()->addMessage(std::string_view(message), true);
    });
    return context;
}

/// PROJ takes a bare name for any system whose name resembles it: "foo" would be Amersfoort.
bool isGuesswork(PJ_CONTEXT* context, const std::wstring& system)
{
    // A system that PROJ cannot create is not guesswork; it passes here and fails when the
    // operation is created.
    const Object object(proj_create(context, wideToUtf8(system).c_str()), proj_destroy);
    // Text with one of these characters is a code, WKT or a PROJ string, such as "EPSG:25832", and
    // is taken as it stands. A bare name must equal the name of the system found, apart from case.
    const bool isBareName = system.find_first_of(L":[{=") == std::wstring::npos;
    if (!object || !isBareName)
        return false;
    const char* name = proj_get_name(object.get());
    return name == nullptr || !equalsIgnoreCase(utf8ToWide(name), system);
}

Object createOperation(PJ_CONTEXT* context, const std::wstring& source, const std::wstring& target)
{
    if (isGuesswork(context, source) || isGuesswork(context, target))
        return {nullptr, proj_destroy};
    const Object inAuthorityOrder(
        proj_create_crs_to_crs(context, wideToUtf8(source).c_str(), wideToUtf8(target).c_str(), nullptr), proj_destroy);
    // Many systems define northing before easting. Normalizing yields a new object that takes
    // easting first, so the one in authority order can be released here.
    return {inAuthorityOrder ? proj_normalize_for_visualization(context, inAuthorityOrder.get()) : nullptr,
            proj_destroy};
}

std::vector<NBVector3d> latticeIn(const NBBox& box)
{
    constexpr int kIntervals = 4;
    // Four intervals give five positions per axis and 125 in all, corners included. For an axis
    // from 0 to 8 the step is 2, giving 0, 2, 4, 6 and 8.
    const NBVector3d step = box.getSize() / kIntervals;
    std::vector<NBVector3d> lattice;
    for (int x = 0; x <= kIntervals; ++x) {
        for (int y = 0; y <= kIntervals; ++y) {
            for (int z = 0; z <= kIntervals; ++z)
                lattice.push_back(box.getMin() + NBVector3d(x * step.x, y * step.y, z * step.z));
        }
    }
    return lattice;
}

} // namespace

struct NBSpatialReference::Impl
{
    // Must stay declared before the operation: members are destroyed in reverse order, and a PROJ
    // object must go before its context.
    Context context = createContext();
    Object operation{nullptr, proj_destroy};
    const NBWorldCoordInfo* frames = nullptr;
    std::mutex mutex; ///< A PROJ object serves one thread at a time.
};

std::unique_ptr<NBSpatialReference> NBSpatialReference::create(const std::wstring& source, const std::wstring& target,
                                                               const NBWorldCoordInfo* frames)
{
    auto impl = std::make_unique<Impl>();
    impl->frames = frames;
    impl->operation = createOperation(impl->context.get(), source, target);
    if (impl->operation)
        return std::unique_ptr<NBSpatialReference>(new NBSpatialReference(std::move(impl)));

    NBLog::getLogFile()->addMessage(
        L"No known transformation leads from the coordinate system \"" + source + L"\" to \"" + target + L"\"", false);
    return nullptr;
}

NBSpatialReference::NBSpatialReference(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

NBSpatialReference::~NBSpatialReference() = default;

bool NBSpatialReference::transform(NBVector3d& position, bool forward) const
{
    // Works on a copy, because the overload for many positions changes its input even when it
    // fails.
    NBVector3d image = position;
    if (!transform(std::span(&image, 1), forward))
        return false;
    position = image;
    return true;
}

bool NBSpatialReference::transform(std::span<NBVector3d> positions, bool forward) const
{
    if (positions.empty())
        return true;
    // Copied once per call, so all positions of a call use the same frame. Without frames a
    // default one stands in.
    const NBWorldCoordInfo frames = m_impl->frames != nullptr ? *m_impl->frames : NBWorldCoordInfo();

    for (NBVector3d& position : positions)
        position = frames.globalToWorld(position);
    {
        constexpr std::size_t kStride = sizeof(NBVector3d);
        const std::size_t count = positions.size();
        NBVector3d& first = positions.front();
        // Held for the PROJ call alone; the frame conversions before and after it need no turn.
        const std::scoped_lock lock(m_impl->mutex);
        // PROJ steps from one x, y or z to the next by the size of a whole vector, so it works in
        // place without separate arrays. The null argument with count 0 means that no times are
        // given.
        if (proj_trans_generic(m_impl->operation.get(), forward ? PJ_FWD : PJ_INV, &first.x, kStride, count, &first.y,
                               kStride, count, &first.z, kStride, count, nullptr, 0, 0) != count)
            return false;
    }
    for (NBVector3d& position : positions)
        position = frames.worldToGlobal(position);

    // PROJ marks each position that it could not reproject as infinite.
    return std::all_of(positions.begin(), positions.end(),
                       [](const NBVector3d& position) { return inSafeRange(position); });
}

NBBox NBSpatialReference::transformBounds(const NBBox& box) const
{
    constexpr double kWiderThanAnySystem = 2e9;
    // Straight edges come out curved, and bulge between the lattice points by far less than this share of the box.
    constexpr double kBulge = 0.01;
    constexpr double kRounding = 1e-6;

    if (box.isEmpty())
        return box;
    std::vector<NBVector3d> lattice = latticeIn(box);
    // One unusable lattice point is enough to give up, as a box around the rest could leave out
    // part of the image.
    if (!transform(lattice, true))
        return {NBVector3d(), kWiderThanAnySystem};

    NBBox image;
    for (const NBVector3d& position : lattice)
        image.updateBounds(position);
    // An image of 300 by 400 by 0 has a diagonal of 500 and grows by about 5. The rounding term
    // still gives a margin when the image is a single point.
    return image.getExpanded(kBulge * image.getSize().length() + kRounding);
}

} // namespace Varnholt::Stratavox
