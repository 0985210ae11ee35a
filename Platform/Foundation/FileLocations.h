#pragma once

#include <QString>

namespace Platform {

// Where a program keeps its files. Each folder exists once its accessor has returned (an empty text when it
// cannot be made). The per-program folders are named after the application's organisation and program name.
namespace FileLocations {

// The user's home folder.
QString home();

// Caches of this program: $XDG_CACHE_HOME/<organisation>/<program>. The program may delete them at any time.
QString caches();

// Temporary files of this program: a "tmp" folder inside its caches, private to the user unlike /tmp.
QString temporary();

// This program's own data: $XDG_DATA_HOME/<organisation>/<program>.
QString applicationData();

// Documents of this program: "Documents" inside its own data.
QString documents();

// The folder shared by the programs of the maker: the configured container variable when it names a folder,
// otherwise $XDG_DATA_HOME/<maker folder>/group.
QString sharedContainer();

} // namespace FileLocations

} // namespace Platform
