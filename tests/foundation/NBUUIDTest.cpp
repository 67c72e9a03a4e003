#include <nbexport/foundation/NBUUID.h>

#include <gmock/gmock.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {
namespace {

/// From now on, every `getrandom` of the calling thread fails with `error`, as on a system that has no entropy to give.
/// For a process of its own: nothing undoes it.
bool failGetrandom(int error)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{.len = std::size(filter), .filter = filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(NBUUIDTest, NamesTheSystemsReasonWhenItGivesNoRandomBytes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!failGetrandom(EIO))
                std::_Exit(2);
            try {
                const NBUUID id;
            } catch (const std::runtime_error& failure) {
                std::fputs(failure.what(), stderr);
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "^cannot make a random identifier: Input/output error$");
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
