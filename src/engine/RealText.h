#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace caromba
{

// A real as fixed-point text with two decimals, as the progress labels show it: the value
// is taken to 18 significant decimal digits and then rounded at the second decimal, a
// half away from zero; a minus sign only when the rounded value is not zero; the decimal
// point of the user's numeric locale (LC_NUMERIC), "." when it names none; no thousands
// separator, no padding, no exponent. Magnitudes of 1e8 and more, which a running saver
// reaches only from settings beyond the dialog's ranges, come out in exponent form, and
// NaN and the infinities as "NAN", "INF" and "-INF".
QString realText(long double value);

// The same text in the locale's own encoding, made without allocating, for every frame.
class RealTextBuffer
{
public:
    explicit RealTextBuffer(long double value);
    std::string_view text() const { return {text_, size_}; }

private:
    void append(std::string_view part);

    char text_[64];
    std::size_t size_ = 0;
};

} // namespace caromba
