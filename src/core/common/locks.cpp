/*
 * Each lock is a function-local static, built on first use, so its construction is thread-safe.
 */
#include "core/common/locks.h"

namespace korvex {

std::mutex& StateLock()
{
    static std::mutex m;
    return m;
}

std::mutex& PortLock()
{
    static std::mutex m;
    return m;
}

std::recursive_mutex& DataLock()
{
    static std::recursive_mutex m;
    return m;
}

}  // namespace korvex
