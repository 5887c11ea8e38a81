#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace caromba
{

// Keeps an environment variable as it was, or sets it, for one scope, and puts back its
// value or its absence at the end.
class ScopedVariable
{
public:
    explicit ScopedVariable(std::string name) : name_(std::move(name))
    {
        if (const char *value = std::getenv(name_.c_str()))
            previous_ = value;
    }
    ScopedVariable(std::string name, const std::string &value) : ScopedVariable(std::move(name))
    {
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace caromba
