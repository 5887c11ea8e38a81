#pragma once

#include <stdexcept>
#include <string>

namespace caromba
{

// A write to the profile file was refused. The standard error report adds the full stop.
class ProfileWriteError : public std::runtime_error
{
public:
    explicit ProfileWriteError(const std::string &fileName)
        : std::runtime_error("Unable to write to " + fileName)
    {
    }
};

} // namespace caromba
