#ifndef ZEL_TEST_PERMISSIONCHECKS_H
#define ZEL_TEST_PERMISSIONCHECKS_H

#include <initializer_list>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes this thread's file access obey the permission bits even when the
// tests run as root (as CI does), so that a "cannot write" test tests
// instead of skipping. The capabilities that let root pass them leave the
// thread's effective and permitted sets for good: access(2) would take them
// back from the permitted set. Programs the test starts later get theirs
// back at exec, as the bounding set keeps them.
inline void obeyPermissionBits()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    ::syscall(SYS_capset, &header, data);
}

#endif
