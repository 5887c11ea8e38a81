#include "platform/MemoryContext.h"

#include <utility>

MemoryContext::MemoryContext(const WindowContext &) {}

const Bitmap *MemoryContext::select(const Bitmap *bitmap)
{
    return std::exchange(bitmap_, bitmap);
}
