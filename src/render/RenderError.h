#pragma once

#include <stdexcept>

namespace caromba
{

// A failure of the run itself: reported on standard error, exit status 1.
class RenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace caromba
