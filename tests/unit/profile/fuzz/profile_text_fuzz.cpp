// libFuzzer target over the profile text rules: any file content, section, key and value.
// Reading never fails; a write that is accepted reads back as written (cut as every read
// is) and leaves the other keys it is asked about as they were; a read of several keys at
// once gives what a read of each gives.

#include "profile/ProfileText.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>
#include <vector>

using namespace caromba;

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What a read of a written value gives: the value itself, or a prefix of it of at most
// ProfileValueMax bytes that ends at most three bytes early (a UTF-8 sequence that would be
// split goes whole).
bool readsBackAs(const std::optional<std::string> &read, const std::string &value)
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

    const std::optional<std::string> before = findProfileValue(text, otherSection, otherKey);
    if (before)
        check(before->size() <= ProfileValueMax && before->find('\0') == std::string::npos);

    const std::optional<std::string> written = withProfileValue(text, section, key, value);
    if (!written) {
        check(value.find_first_of(std::string("\n\r\0", 3)) != std::string::npos ||
              section.find_first_of(std::string("\n\r\0", 3)) != std::string::npos ||
              !withProfileValue("", "S", key, "v"));
        return 0;
    }
    check(readsBackAs(findProfileValue(*written, section, key), value));
    if (!sameProfileName(section, otherSection) || !sameProfileName(key, otherKey))
        check(findProfileValue(*written, otherSection, otherKey) == before);
    const std::string_view keys[] = {key, otherKey};
    const std::vector<std::optional<std::string>> both =
        findProfileValues(*written, otherSection, keys);
    check(both[0] == findProfileValue(*written, otherSection, key) &&
          both[1] == findProfileValue(*written, otherSection, otherKey));
    return 0;
}
