#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace caromba
{

// Replaces the file at path with content so that the file is always either wholly old or
// wholly new, even across a crash or a power cut: a temporary file in the same directory,
// written and synced, renamed over the file, and the directory synced. The new file gets
// the given permission bits. The caller holds the file's ProfileLock, so temporary files
// left by a writer that died are removed here. The error of the step that failed, or none;
// after a failure the file is unchanged.
std::error_code replaceProfileFile(const std::string &path, std::string_view content, mode_t mode);

// Removes the temporary files that writers of the file at path left when they died; the
// caller holds the file's ProfileLock.
void removeStaleProfileTemps(const std::string &path);

} // namespace caromba
