#pragma once

namespace caromba
{

class Bitmap;
class WindowContext;

// A memory context: holds the bitmap that is the source of a copy onto a window. It
// borrows the bitmap; the bitmap outlives the context.
class MemoryContext
{
public:
    // A context that can be copied onto the window of this context.
    explicit MemoryContext(const WindowContext &compatible);
    MemoryContext(const MemoryContext &) = delete;
    MemoryContext &operator=(const MemoryContext &) = delete;

    // Selects a bitmap and gives back the one selected before (none at first).
    const Bitmap *select(const Bitmap *bitmap);
    const Bitmap *selected() const { return bitmap_; }

private:
    const Bitmap *bitmap_ = nullptr;
};

} // namespace caromba
