/*
 * Fills a repository with shots and nested laser groups and asks for them by id, by guid and by
 * transform. A shot's transform is the product of the registrations on the path from the top group
 * down to it, and identity stands for a shot that is not found. The last case closes a loop among
 * the groups to show that the search still ends.
 */
#include <nbexport/engine/scan/NBDataRepository.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox {
namespace {

// A quarter turn about Z followed by a shift along X takes (a, b) to (x - b, a). Turn and shift do
// not commute, so a product in the wrong order gives another result.
NBTransform turnAndShift(double x)
{
    return {NBRotationMatrix::fromEulerDegrees({0, 0, 90}), {x, 0, 0}};
}

TEST(DataRepository, FindsShotsInTheirOwnList)
{
    NBDataRepository repository;
    const std::array shots{std::make_shared<NBShot>("1", "a"), std::make_shared<NBShot>("2", "a"),
                           std::make_shared<NBShot>("3", "b")};
    repository.addShot(shots[0], false);
    repository.addShot(shots[1], false);
    repository.addShot(shots[2], true);

    EXPECT_EQ(repository.getShotIds(false), (std::vector{shots[0]->getShotId(), shots[1]->getShotId()}));
    for (const auto& shot : shots)
        EXPECT_EQ(repository.findShot(shot->getShotId()), shot);
    EXPECT_FALSE(repository.findShot(NBUUID()));
    // Two shots share the guid "a", and the one added first is returned.
    EXPECT_EQ(repository.findShotByPcpGuid("a", false), shots[0]);
    EXPECT_EQ(repository.findShotByPcpGuid("b", true), shots[2]);
    EXPECT_FALSE(repository.findShotByPcpGuid("b", false));
    EXPECT_FALSE(repository.findShotByPcpGuid("A", false));
}

TEST(DataRepository, MultipliesRegistrationsFromTheTopGroupDown)
{
    const NBUUID shallow;
    const NBUUID deep;
    const auto top = std::make_shared<NBLaserGroup>(turnAndShift(1));
    const auto inner = std::make_shared<NBLaserGroup>(turnAndShift(10));
    top->addShot(shallow, turnAndShift(5));
    top->addGroup(std::make_shared<NBLaserGroup>(turnAndShift(7)));
    top->addGroup(inner);
    inner->addShot(deep, turnAndShift(100));
    NBDataRepository repository;
    // This group holds no shot and comes first, so the search has to pass it without keeping its
    // transform.
    repository.addGroup(std::make_shared<NBLaserGroup>(turnAndShift(3)));
    repository.addGroup(top);

    EXPECT_TRUE(repository.getShotTransform(shallow).getTranslation().equals({1, 5, 0}, 1e-9));
    // The innermost shift (100, 0) becomes (10, 100) in inner and (1 - 100, 10) in top.
    EXPECT_TRUE(repository.getShotTransform(deep).getTranslation().equals({-99, 10, 0}, 1e-9));
    EXPECT_EQ(repository.getShotTransform(NBUUID()), NBTransform::identity());
}

TEST(DataRepository, ACycleAmongGroupsEndsTheWalk)
{
    const NBUUID shot;
    const auto top = std::make_shared<NBLaserGroup>(turnAndShift(1));
    const auto detour = std::make_shared<NBLaserGroup>();
    const auto holder = std::make_shared<NBLaserGroup>();
    top->addGroup(detour);
    top->addGroup(holder);
    holder->addShot(shot, turnAndShift(2));
    // Without owning it, or the groups would keep each other alive.
    detour->addGroup({std::shared_ptr<NBLaserGroup>(), top.get()});
    NBDataRepository repository;
    repository.addGroup(top);

    // The walk enters detour before holder and meets top again there. That ends the whole search,
    // so the shot in holder is not found either.
    EXPECT_EQ(repository.getShotTransform(shot), NBTransform::identity());
    EXPECT_EQ(repository.getShotTransform(NBUUID()), NBTransform::identity());
}

} // namespace
} // namespace Varnholt::Stratavox
