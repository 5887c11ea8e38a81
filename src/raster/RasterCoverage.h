#pragma once

#include "raster/Disc.h"
#include "raster/Region.h"

#include <QRect>
#include <array>
#include <span>
#include <vector>

namespace caromba
{

// Where a surface may hold pixels other than black: every pixel outside it is black. A
// black fill then only needs to paint what this holds, so that blanking "everything else"
// costs as much as what was drawn, not as much as the screen.
//
// It takes the cheapest of three forms that holds it: a few discs, exactly, while only
// discs are drawn and erased around discs (the frames of the Normal mode); a bounding box,
// which may hold more than was drawn, once more discs pile up than that (Trails, Spotty);
// rows of spans, exactly, for anything else.
class RasterCoverage
{
public:
    enum class Form { Discs, Box, Rows };
    static constexpr std::size_t MaxDiscs = 4;

    // A surface of this height, all black.
    void reset(int height);

    Form form() const { return form_; }
    // In the form Discs: the discs whose union it is.
    std::span<const Disc> discs() const { return {discs_.data(), discCount_}; }
    // In the form Box: the rectangle that holds it.
    QRect box() const { return box_; }

    // Pixels that may now be other than black, and pixels that are black again.
    void add(const Region &area);
    void add(const Disc &disc);
    void remove(const Region &area);

    // The part of area that may hold pixels other than black.
    Region intersected(const Region &area) const;

    // Everything outside the discs keep is black again. Exact in the form Discs when each
    // disc of keep that it does not hold meets none of the discs it holds besides keep.
    void keepOnly(std::span<const Disc> keep);

    bool isEmpty() const;

private:
    using Spans = std::vector<Region::Span>;

    // Frees the discs it holds.
    void clearDiscs();
    // The surface's rows, as wide as any region reaches.
    QRect allRows() const;
    void toRows();
    void addRows(const Region &area);
    void shrink();

    Form form_ = Form::Discs;
    std::array<Disc, MaxDiscs> discs_;
    std::size_t discCount_ = 0;
    QRect box_;
    int height_ = 0;
    std::vector<Spans> rows_;
    // Rows outside top_ .. bottom_ are empty.
    int top_ = 0;
    int bottom_ = 0;
};

} // namespace caromba
