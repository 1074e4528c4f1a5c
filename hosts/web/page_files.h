#pragma once
// The page's files: a page has no file system, so the run's files (the key
// script it replays, the recording, the trace) are texts kept in memory by
// their paths. page_files.cpp is the page's build of media/'s file units
// (the disk's are rr_disk_files), so the page needs neither emscripten's file
// system nor the standard streams.
#include <string>

namespace rr::page {

void putFile(const std::string& path, std::string contents);
// The file's text, "" when there is none.
std::string file(const std::string& path);

}  // namespace rr::page
