#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

class QImage;
class QPoint;

namespace caromba
{

// A stretch of coverage in one row of a glyph, placed from the whole pixel of the pen
// position and the top of the line.
struct GlyphStretch {
    std::int16_t x;
    std::int16_t y;
    std::int16_t length;
};

// What starts a glyph's mask in the arena: the rectangle of its covered pixels, columns
// from the pen's whole pixel and rows from the line's top, and how many bytes of
// stretches and coverage follow.
struct GlyphMaskHeader {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    std::uint32_t bytes;
};

// One character at one phase of its pen position, as drawing reads it from the arena: its
// stretches row by row from the first covered pixel to the last, each followed by its
// coverage (a byte a pixel, or red, green and blue bytes for subpixel glyphs), and the
// rectangle of them.
class GlyphMask
{
public:
    explicit GlyphMask(const uchar *record) : record_(record) {}

    int left() const { return field<std::int16_t>(offsetof(GlyphMaskHeader, left)); }
    int top() const { return field<std::int16_t>(offsetof(GlyphMaskHeader, top)); }
    int right() const { return field<std::int16_t>(offsetof(GlyphMaskHeader, right)); }
    int bottom() const { return field<std::int16_t>(offsetof(GlyphMaskHeader, bottom)); }
    std::uint32_t bytes() const { return field<std::uint32_t>(offsetof(GlyphMaskHeader, bytes)); }
    bool empty() const { return bytes() == 0; }

    // Calls each(stretch, coverage) for the stretches from top to bottom, with bytes of
    // coverage a pixel.
    template <typename Each> void forEach(std::size_t bytes, Each each) const
    {
        const uchar *at = record_ + sizeof(GlyphMaskHeader);
        const uchar *const end = at + this->bytes();
        while (at != end) {
            const GlyphStretch stretch{readAt<std::int16_t>(at + offsetof(GlyphStretch, x)),
                                       readAt<std::int16_t>(at + offsetof(GlyphStretch, y)),
                                       readAt<std::int16_t>(at + offsetof(GlyphStretch, length))};
            at += sizeof(GlyphStretch);
            each(stretch, at);
            at += std::size_t(stretch.length) * bytes;
        }
    }

private:
    // Fields are read one by one because a whole record copied through the stack waits,
    // at its wide load, for every narrower pixel store before it.
    template <typename T> static T readAt(const uchar *bytes)
    {
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    template <typename T> T field(std::size_t offset) const { return readAt<T>(record_ + offset); }

    const uchar *record_; // its header, then its stretches
};

// The masks of a set of characters at each of the phases of a pen position, made as they
// are first needed, each header before its stretches in one arena in the order made: a
// frame's few glyphs lie close, and a header shares its cache line with its first
// stretches. The characters of one phase, which a line's digits share, lie side by side
// in the index.
class GlyphMasks
{
public:
    GlyphMasks(std::size_t characters, int phases);

    // The mask of a character at a phase, or none while it is not made; valid until the
    // next mask is made.
    std::optional<GlyphMask> find(std::size_t character, int phase) const
    {
        const std::size_t at = maskAt_[indexOf(character, phase)];
        if (at == 0)
            return std::nullopt;
        return GlyphMask(arena_.data() + (at - 1));
    }

    // Makes the mask of a character at a phase from a shot of its glyph drawn white on
    // black, with the pen's whole pixel and the line's top at origin: every pixel of the
    // shot that is not black is covered, by its red byte, or by its red, green and blue
    // bytes when channels. A row's stretch runs from its first covered pixel to its last:
    // the few uncovered ones between blend to what was there, and fewer, longer stretches
    // draw faster.
    GlyphMask add(std::size_t character, int phase, const QImage &shot, QPoint origin,
                  bool channels);

private:
    std::size_t indexOf(std::size_t character, int phase) const
    {
        return std::size_t(phase) * characters_ + character;
    }

    std::size_t characters_;
    std::vector<uchar> arena_;
    // Where each mask starts in the arena, one past; 0 while not made.
    std::vector<std::size_t> maskAt_;
};

} // namespace caromba
