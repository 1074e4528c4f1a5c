#pragma once
// The page's files: a page has no file system, so the run's files (the key
// script it replays, the recording, the trace) are texts kept in memory by
// their paths. page_files.cpp stands in for media/'s file access in
// the page's build (key script reading and OutputFile), so the page needs
// neither emscripten's file system nor the standard streams.
#include <string>

namespace rr::page {

void putFile(const std::string& path, std::string contents);
// The file's text, "" when there is none.
std::string file(const std::string& path);

}  // namespace rr::page
