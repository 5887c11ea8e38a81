#pragma once

#include "raster/Region.h"

#include <vector>

namespace caromba
{

// Where a surface may hold pixels other than black: every pixel outside it is black. A
// black fill then only needs to paint what this holds, so that blanking "everything else"
// costs as much as what was drawn, not as much as the screen. Kept row by row, so that
// each change costs in proportion to the rows it touches.
class RasterCoverage
{
public:
    // A surface of this height, all black.
    void reset(int height);

    // Pixels that may now be other than black, and pixels that are black again.
    void add(const Region &area);
    void remove(const Region &area);

    // The part of area that may hold pixels other than black.
    Region intersected(const Region &area) const;

    bool isEmpty() const { return top_ >= bottom_; }

private:
    using Spans = std::vector<Region::Span>;

    void shrink();

    std::vector<Spans> rows_;
    // Rows outside top_ .. bottom_ are empty.
    int top_ = 0;
    int bottom_ = 0;
};

} // namespace caromba
