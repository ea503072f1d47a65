#pragma once
// What the file system under the test does, found out by trying it rather
// than by asking which system this is: folder permission bits stop nobody on
// Windows (the read-only mark on a folder means nothing there) nor root on
// Linux, and Windows makes links only with a privilege.

namespace quorvane::testsupport {

// True when a folder without write permission refuses a new file for us.
bool ReadOnlyFoldersRefuseNewFiles();

// True when this process can make a symbolic link to a file.
bool CanMakeFileLinks();

}  // namespace quorvane::testsupport
