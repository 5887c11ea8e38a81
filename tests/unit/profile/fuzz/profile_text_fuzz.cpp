// libFuzzer target over the profile text rules: any file content, section, key and value.
// Reading never fails; a write that is accepted reads back as written (cut as every read
// is) and leaves the other keys it is asked about as they were.

#include "profile/ProfileText.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace caromba;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What a read of a written value gives: the value itself, or a prefix of it of at most
// ProfileValueMax bytes that ends at most three bytes early (a UTF-8 sequence that would be
// split goes whole).
bool ReadsBackAs(const std::optional<std::string> &read, const std::string &value)
{
    if (!read)
        return false;
    if (value.size() <= ProfileValueMax)
        return *read == value;
    return read->size() <= ProfileValueMax && read->size() + 3 >= ProfileValueMax &&
           value.compare(0, read->size(), *read) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(512);
    const std::string otherSection = input.ConsumeRandomLengthString(64);
    const std::string otherKey = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::optional<std::string> before = FindProfileValue(text, otherSection, otherKey);
    if (before)
        Check(before->size() <= ProfileValueMax && before->find('\0') == std::string::npos);

    const std::optional<std::string> written = WithProfileValue(text, section, key, value);
    if (!written) {
        Check(value.find_first_of(std::string("\n\r\0", 3)) != std::string::npos ||
              section.find_first_of(std::string("\n\r\0", 3)) != std::string::npos ||
              !WithProfileValue("", "S", key, "v"));
        return 0;
    }
    Check(ReadsBackAs(FindProfileValue(*written, section, key), value));
    if (!SameProfileName(section, otherSection) || !SameProfileName(key, otherKey))
        Check(FindProfileValue(*written, otherSection, otherKey) == before);
    return 0;
}
