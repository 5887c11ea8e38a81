/*
 * Keeps one borrowed bitmap pointer and swaps it on request; the constructor reads nothing from
 * its argument.
 */
#include "raster/MemoryContext.h"

#include <utility>

namespace caromba
{

MemoryContext::MemoryContext(const WindowContext &) {}

const Bitmap *MemoryContext::select(const Bitmap *bitmap)
{
    return std::exchange(bitmap_, bitmap);
}

} // namespace caromba
